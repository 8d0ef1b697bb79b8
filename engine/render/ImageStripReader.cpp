/*
 * Decodes a picture into RGBA32 bands, in order from the top. Opening checks the signature and
 * either leaves libpng ready at the first row or loads the whole picture; next then hands out rows
 * until nextRow_ reaches the height. libpng reports errors by longjmp, so both startPng and
 * readRows set their own jump point before they read. closePng may run from open, next and the
 * destructor, and clears what it frees.
 */
#include "engine/render/ImageStripReader.h"

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <png.h>

namespace engine {

namespace {

constexpr int kSignatureBytes = 8;

[[noreturn]] void onPngError(png_structp png, png_const_charp message) {
    // The reason is stored before the jump: the setjmp branches only return a failure.
    SDL_SetError("damaged PNG (%s)", message);
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

// Reads `count` rows into `pixels`; false (the reason in SDL_GetError) when libpng gave up. Holds no
// object with a destructor: libpng leaves it by longjmp.
bool readRows(png_structp png, unsigned char* pixels, int pitch, int count) {
    // The jump point startPng set died with its return, so each band sets a new one.
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    for (int row = 0; row < count; ++row) {
        png_read_row(png, pixels + static_cast<std::ptrdiff_t>(row) * pitch, nullptr);
    }
    return true;
}

} // namespace

std::unique_ptr<ImageStripReader> ImageStripReader::open(const std::string& path) {
    std::unique_ptr<ImageStripReader> reader(new ImageStripReader());
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        SDL_SetError("cannot open %s", path.c_str());
        return nullptr;
    }
    png_byte signature[kSignatureBytes];
    const bool isPng = std::fread(signature, 1, kSignatureBytes, file) == kSignatureBytes &&
                       png_sig_cmp(signature, 0, kSignatureBytes) == 0;
    if (!isPng) {
        std::fclose(file);
    } else {
        reader->file_ = file;
        switch (reader->startPng()) {
        case PngStart::ByRows:
            return reader;
        case PngStart::Failed:
            // The reader's destructor closes the file and frees what libpng had set up.
            return nullptr;
        case PngStart::Whole:
            reader->closePng();
            break;
        }
    }
    reader->whole_ = loadRgba(path);
    if (!reader->whole_) {
        return nullptr;
    }
    reader->width_ = reader->whole_->w;
    reader->height_ = reader->whole_->h;
    return reader;
}

std::pair<int, int> ImageStripReader::pngSize(const std::string& path) {
    // The signature, then the IHDR chunk: its length, its type, the width and the height.
    constexpr std::size_t kHeaderBytes = 24;
    png_byte header[kHeaderBytes];
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return {0, 0};
    }
    const bool whole = std::fread(header, 1, kHeaderBytes, file) == kHeaderBytes;
    std::fclose(file);
    if (!whole || png_sig_cmp(header, 0, kSignatureBytes) != 0 || std::memcmp(header + 12, "IHDR", 4) != 0) {
        return {0, 0};
    }
    // PNG numbers are big-endian: bytes 00 00 04 00 give 1024.
    const png_uint_32 width = png_get_uint_32(header + 16);
    const png_uint_32 height = png_get_uint_32(header + 20);
    // Larger values would turn negative as int.
    if (width > PNG_UINT_31_MAX || height > PNG_UINT_31_MAX) {
        return {0, 0};
    }
    return {static_cast<int>(width), static_cast<int>(height)};
}

ImageStripReader::~ImageStripReader() {
    closePng();
}

ImageStripReader::PngStart ImageStripReader::startPng() {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
    info_ = png_ != nullptr ? png_create_info_struct(png_) : nullptr;
    if (info_ == nullptr) {
        SDL_SetError("out of memory");
        return PngStart::Failed;
    }
    if (setjmp(png_jmpbuf(png_)) != 0) {
        return PngStart::Failed;
    }
    png_init_io(png_, file_);
    // open already consumed these eight bytes, so libpng must not look for them again.
    png_set_sig_bytes(png_, kSignatureBytes);
    png_read_info(png_, info_);
    if (png_get_interlace_type(png_, info_) != PNG_INTERLACE_NONE) {
        return PngStart::Whole; // its rows come in seven passes
    }
    // Whatever the file holds, 8-bit RGBA comes out, as SDL_image would give it.
    const png_byte colorType = png_get_color_type(png_, info_);
    // Palettes become RGB, grey below 8 bits becomes 8, and a tRNS chunk becomes an alpha channel.
    png_set_expand(png_);
    png_set_strip_16(png_);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png_);
    }
    // Opaque alpha is added only where neither the colour type nor tRNS supplies one.
    if ((colorType & PNG_COLOR_MASK_ALPHA) == 0 && png_get_valid(png_, info_, PNG_INFO_tRNS) == 0) {
        png_set_filler(png_, 0xff, PNG_FILLER_AFTER);
    }
    // Applies the transformations to info_; the row size checked below depends on it.
    png_read_update_info(png_, info_);
    width_ = static_cast<int>(png_get_image_width(png_, info_));
    height_ = static_cast<int>(png_get_image_height(png_, info_));
    // Rows are decoded straight into a surface of width_ pixels, so a longer row would run past
    // its end.
    if (png_get_rowbytes(png_, info_) != static_cast<png_size_t>(width_) * 4) {
        SDL_SetError("unexpected PNG layout");
        return PngStart::Failed;
    }
    return PngStart::ByRows;
}

void ImageStripReader::closePng() {
    if (png_ != nullptr) {
        png_destroy_read_struct(&png_, info_ != nullptr ? &info_ : nullptr, nullptr);
        png_ = nullptr;
        info_ = nullptr;
    }
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

SurfacePtr ImageStripReader::next(int rows) {
    if (finished()) {
        return nullptr;
    }
    if (whole_) {
        nextRow_ = height_;
        return std::move(whole_);
    }
    // At least one row, at most what is left: with height 100 and nextRow_ 96, a request for 16
    // gives 4, and one for 0 gives 1.
    const int count = std::clamp(rows, 1, height_ - nextRow_);
    SurfacePtr band(SDL_CreateRGBSurfaceWithFormat(0, width_, count, 32, SDL_PIXELFORMAT_RGBA32));
    if (!band || !readRows(png_, static_cast<unsigned char*>(band->pixels), band->pitch, count)) {
        // After an error libpng's state cannot be continued, so later calls must stop at
        // finished().
        nextRow_ = height_;
        closePng();
        return nullptr;
    }
    nextRow_ += count;
    if (finished()) {
        closePng();
    }
    return band;
}

} // namespace engine
