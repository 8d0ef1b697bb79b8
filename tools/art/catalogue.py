"""The list of every picture: name, where it goes, how it is drawn and what it is for.

Atlas 1 ("res/animation/animation") holds the blocks, the interface pieces, the idle loops and the
Red and Orange bursts; atlas 2 ("res/animation/animation2") the board, the dialog panel, the start
hops and the other bursts, so that both pages stay within 2048 x 2048. Loose files are written to
their own paths under assets/. "tint" marks white pictures the screens colour at run time; "bleed"
marks shapes that fill their canvas (buttons, panels, icons): every other picture must keep a
transparent margin, so nothing is cut off."""
import characters as ch
import icons
import pieces
from palette import THEMES


class Entry:
    def __init__(self, name, svg, purpose, atlas=None, path=None, tint=False, group="", bleed=False):
        self.name, self.svg, self.purpose = name, svg, purpose
        self.atlas, self.path, self.tint, self.group, self.bleed = atlas, path, tint, group, bleed


def character_frames(theme, prefix, count, pose_of, atlas, what):
    size = 200
    out = []
    for k in range(count):
        doc = pieces.document(size, size, ch.placed(theme, pose_of(k), size / 2, 136, 0.866))
        out.append(Entry(f"{prefix}{k}.png", doc, f"{theme[1]} {what}, frame {k}", atlas=atlas,
                         group=f"{prefix}"))
    return out


def entries():
    out = []
    add = out.append

    for theme in THEMES:
        add(Entry(f"color_0{theme[0]}.png", pieces.block(theme),
                  f"block of the {theme[1]} theme, 85 px on the 91 px pitch; the level is the label",
                  atlas=1, group="Board", bleed=True))
    add(Entry("board_bg.png", pieces.board_bg(),
              "board picture (ImageBlockBg), 552 px, wells of 85 px every 91 px from 6 px in", atlas=2,
              group="Board", bleed=True))
    add(Entry("board_backdrop.png", pieces.board_backdrop(),
              "board backdrop (spriteBlockBg), 572 px rounded square, tinted theme colour", atlas=2,
              tint=True, group="Board", bleed=True))
    for k in range(1, 6):
        add(Entry(f"baozha{k}.png", pieces.burst_white(k), f"blast animation frame {k}, tinted theme colour",
                  atlas=1, tint=True, group="Board"))

    for theme in THEMES:
        out += character_frames(theme, f"Main{theme[1]}_", ch.IDLE_FRAMES, ch.idle_pose, 1, "idle loop")
    for theme in THEMES:
        out += character_frames(theme, f"Shake{theme[1]}_", ch.START_FRAMES, ch.start_pose, 2, "start hop")
    for theme in THEMES:
        for k in range(ch.BURST_FRAMES):
            add(Entry(f"Combie{theme[1]}_{k}.png", pieces.theme_burst(theme, k),
                      f"{theme[1]} blast burst, frame {k}", atlas=1 if theme[0] <= 2 else 2,
                      group=f"Combie{theme[1]}_"))
    for theme in THEMES:
        add(Entry(f"character_{theme[0]}.png", pieces.character_portrait(theme),
                  f"{theme[1]} character portrait (game over, message box, share card)", atlas=1,
                  group="Characters"))

    g = "Titles and badges"
    add(Entry("title_en.png", pieces.title_en(), "game title, English", atlas=1, group=g))
    add(Entry("title_cn.png", pieces.title_cn(), "game title, Chinese (the layouts' default title frame)",
              atlas=1, group=g))
    add(Entry("heart_02.png", icons.heart_white(), "heart of the look-ads box, tinted theme colour",
              atlas=1, tint=True, group=g))
    add(Entry("lives_heart.png", icons.lives_heart(True), "lives screen heart outline (Lives_Heart), tinted",
              atlas=1, tint=True, group=g))
    add(Entry("lives_heart_fill.png", icons.lives_heart(False),
              "lives screen heart fill (Lives_Loading gauge), tinted", atlas=1, tint=True, group=g))
    for kind in range(1, 7):
        what = {1: "best score", 2: "blasts of two", 3: "blasts of three", 4: "blasts of four",
                5: "all blasts", 6: "all themes"}[kind]
        add(Entry(f"cj_0{kind}.png", icons.achievement_kind(kind),
                  f"achievement kind {kind} icon ({what}), tinted theme colour", atlas=1, tint=True, group=g))
    for number, what in ((1, "lives reward, 71 x 63"), (3, "higher lives cap reward, 77 x 77"),
                         (5, "theme reward ready to claim, 77 x 77"), (7, "theme reward not reached, 77 x 77")):
        add(Entry(f"cj_hp_0{number}.png", icons.reward_icon(number), what, atlas=1, group=g, bleed=True))
    for n, word in ((1, "one"), (2, "two"), (3, "three")):
        add(Entry(f"{word}.png", icons.medal(n), f"leaderboard medal for rank {n}", atlas=1, group=g))
    add(Entry("selected_2.png", icons.selected_mark(), "themes screen: mark of the chosen theme", atlas=1,
              group=g))
    add(Entry("link_3.png", icons.link_chat(), "about screen follow button picture (Chinese)", atlas=1,
              tint=True, group=g, bleed=True))
    add(Entry("link_4.png", icons.link_out(), "about screen follow button picture, 30 x 39", atlas=1,
              tint=True, group=g, bleed=True))
    add(Entry("main_music_01.png", icons.main_music(True), "main menu sound switch: on", atlas=1, tint=True,
              group=g, bleed=True))
    add(Entry("main_music_02.png", icons.main_music(False), "main menu sound switch: off", atlas=1, tint=True,
              group=g, bleed=True))
    add(Entry("loading_bar_00.png", pieces.spinner(), "busy spinner (turned by the code)", atlas=1, tint=True,
              group=g, bleed=True))
    add(Entry("badge_new_record.png", icons.new_record_badge(), "game over: new record ribbon (its label on top)",
              atlas=1, group=g))
    add(Entry("badge_dot.png", icons.badge_dot(), "news badge (shequ_03_1)", atlas=1, group=g))
    add(Entry("avatar_default.png", icons.avatar_default(), "leaderboard: player without a picture", atlas=1,
              group=g))
    add(Entry("tutorial_hand.png", icons.tutorial_hand(), "tutorial pointer, fingertip at (51, 18)", atlas=1,
              group=g))

    g = "Buttons, panels and bubbles (white, tinted)"
    for name, doc, what in (
            ("btn_start.png", pieces.start_button(), "start button, 300 x 104, with its play mark cut out"),
            ("btn_wide.png", pieces.pill(300, 92), "wide button, 300 x 92; a button-colour copy 8 px lower is its shade"),
            ("btn_medium.png", pieces.pill(220, 80), "medium button, 220 x 80"),
            ("btn_small.png", pieces.pill(150, 64), "small button, 150 x 64"),
            ("btn_round.png", pieces.pill(104, 104), "round button, 104 px (close, pause, share)"),
            ("btn_square.png", pieces.rounded(128, 128, 30), "square settings button background, 128 px"),
            ("btn_square_frame.png", pieces.rounded_frame(128, 128, 30, 7), "square settings button frame"),
            ("ring_start.png", pieces.ring(240, 10), "pulsing ring around the start button (linxkuang)"),
            ("panel_dialog.png", pieces.panel_dialog(), "dialog box, 540 x 620 with a soft lower edge"),
            ("panel_card.png", pieces.panel_card(), "list card, 560 x 150 (achievements, leaderboard, themes)"),
            ("panel_row.png", pieces.rounded(580, 100, 26), "leaderboard row, 580 x 100"),
            ("bubble_speech.png", pieces.bubble(340, 150, 0.25), "speech bubble, tail at the lower left"),
            ("bubble_follow.png", pieces.bubble(300, 130, 0.5), "follow bubble (Follow_Bg), tail at the middle"),
            ("progress_track.png", pieces.progress(400, 28, True), "progress bar track, 400 x 28, half white"),
            ("progress_fill.png", icons.loading_gauge(), "progress bar fill, 400 x 28"),
            ("line_divider.png", pieces.rounded(420, 6, 3), "thin divider line (Line_1, Line_2)"),
            ("theme_select_frame.png", pieces.rounded_frame(200, 72, 36, 6), "themes screen selection frame"),
            ("ripple.png", pieces.ring(300, 4), "game screen ripple ring (game_ripple_1)"),
            ("glow.png", pieces.soft_disc(128, 0.8), "soft round glow"),
            ("sparkle.png", pieces.sparkle(), "four-point sparkle for ambient effects")):
        big = name == "panel_dialog.png"
        add(Entry(name, doc, what, atlas=2 if big else 1, tint=True, group=g, bleed=True))

    g = "Icons (white, 64 px)"
    for name, (fn, purpose) in icons.ICONS.items():
        add(Entry(f"{name}.png", fn(), purpose, atlas=1, tint=True, group=g, bleed=True))

    g = "Loose pictures"
    loose = [
        ("res/common/logo.png", pieces.logo(), "studio logo screen, 640 x 1136", False),
        ("res/common/black_box.png", pieces.black_box(), "marker of the cells that get the next blocks", False),
        ("res/common/failure.png", pieces.failure(), "game over mark on the empty cells", False),
        ("res/common/loading_bar_00.png", pieces.spinner(), "busy spinner on the dark overlay", True),
        ("res/common/icon.png", pieces.app_icon(), "application icon, 256 px", False),
        ("res/tuowei.png", pieces.trail(), "trail behind a sliding block, 64 x 42", True),
        ("res/touchAnima/click_1.png", pieces.ring(100, 8), "touch ripple ring, also the tapped-cell ring", True),
        ("res/touchAnima/click_2.png", pieces.soft_disc(110, 0.7), "touch ripple fill", True),
        ("res/touchAnima/elasticity.png", pieces.elasticity(), "elastic band to the tapped cell, 28 x 48", True),
        ("res/note_B1.png", pieces.note(), "a music note; carries the character peek on the board", False),
    ]
    for n, (size, theme) in enumerate(((33, THEMES[0]), (30, THEMES[2]), (27, THEMES[3]), (20, THEMES[5])),
                                      start=1):
        loose.append((f"ParticleEffect/dian{n}.png", pieces.dot(size, theme[2]),
                      f"soft rising dot, {size} px", False))
    filled = ("res/common/logo.png", "res/tuowei.png", "res/touchAnima/elasticity.png")
    for path, doc, purpose, tint in loose:
        add(Entry(path.rsplit("/", 1)[-1], doc, purpose, path=path, tint=tint, group=g, bleed=path in filled))
    return out
