"""Tiny helpers that write SVG fragments; every picture is built from these."""


def fmt(v):
    return f"{v:.2f}".rstrip("0").rstrip(".") if isinstance(v, float) else str(v)


def attrs(**kw):
    out = []
    for key, value in kw.items():
        if value is None:
            continue
        out.append(f'{key.rstrip("_").replace("_", "-")}="{fmt(value)}"')
    return " ".join(out)


def document(width, height, body, defs=""):
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
        f'viewBox="0 0 {width} {height}">'
        + (f"<defs>{defs}</defs>" if defs else "")
        + body
        + "</svg>\n"
    )


def group(body, transform=None, opacity=None, **kw):
    return f"<g {attrs(transform=transform, opacity=opacity, **kw)}>{body}</g>"


def circle(cx, cy, r, fill, **kw):
    return f"<circle {attrs(cx=cx, cy=cy, r=r, fill=fill, **kw)}/>"


def ellipse(cx, cy, rx, ry, fill, **kw):
    return f"<ellipse {attrs(cx=cx, cy=cy, rx=rx, ry=ry, fill=fill, **kw)}/>"


def rect(x, y, w, h, rx, fill, **kw):
    return f"<rect {attrs(x=x, y=y, width=w, height=h, rx=rx, fill=fill, **kw)}/>"


def path(d, fill="none", **kw):
    return f"<path {attrs(d=d, fill=fill, **kw)}/>"


def stroke_path(d, colour, width, **kw):
    return path(d, fill="none", stroke=colour, stroke_width=width, stroke_linecap="round",
                stroke_linejoin="round", **kw)


def text(x, y, content, size, fill, anchor="middle", family="DejaVu Sans", weight="bold", **kw):
    content = content.replace("&", "&amp;").replace("<", "&lt;")
    return (f"<text {attrs(x=x, y=y, font_size=size, fill=fill, text_anchor=anchor, font_family=family, font_weight=weight, **kw)}>"
            f"{content}</text>")


def radial(ident, stops):
    """stops: list of (offset 0..1, css colour, opacity)."""
    body = "".join(f'<stop offset="{fmt(o)}" stop-color="{c}" stop-opacity="{fmt(a)}"/>' for o, c, a in stops)
    return f'<radialGradient id="{ident}" cx="0.5" cy="0.5" r="0.5">{body}</radialGradient>'


def linear(ident, stops, x1=0, y1=0, x2=0, y2=1):
    body = "".join(f'<stop offset="{fmt(o)}" stop-color="{c}" stop-opacity="{fmt(a)}"/>' for o, c, a in stops)
    return (f'<linearGradient id="{ident}" x1="{fmt(x1)}" y1="{fmt(y1)}" x2="{fmt(x2)}" y2="{fmt(y2)}">'
            f"{body}</linearGradient>")
