#pragma once

#include "engine/render/ImageFile.h"

#include <cstdio>
#include <memory>
#include <string>
#include <utility>

struct png_struct_def;
struct png_info_def;

namespace engine {

// Reads a picture a band of rows at a time, as RGBA32, so that a large page never sits in memory
// whole: a non-interlaced PNG is decoded row by row; any other picture SDL_image knows (an
// interlaced PNG too) is decoded whole and comes as a single band.
class ImageStripReader {
public:
    // nullptr (the reason in SDL_GetError) when the file cannot be opened or is no picture.
    static std::unique_ptr<ImageStripReader> open(const std::string& path);
    // The width and height a PNG's header gives, read without decoding; {0, 0} for anything else.
    static std::pair<int, int> pngSize(const std::string& path);
    ~ImageStripReader();
    ImageStripReader(const ImageStripReader&) = delete;
    ImageStripReader& operator=(const ImageStripReader&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // The row the next band starts at; height() once every row was read.
    int nextRow() const { return nextRow_; }
    bool finished() const { return nextRow_ >= height_; }
    // The next `rows` rows (fewer at the bottom). nullptr when finished or when the file is damaged
    // (the reason in SDL_GetError; the reader is finished then).
    SurfacePtr next(int rows);

private:
    enum class PngStart { ByRows, Whole, Failed };

    ImageStripReader() = default;
    PngStart startPng();
    void closePng();

    std::FILE* file_ = nullptr;
    png_struct_def* png_ = nullptr;
    png_info_def* info_ = nullptr;
    SurfacePtr whole_; // a picture that cannot be read by rows
    int width_ = 0;
    int height_ = 0;
    int nextRow_ = 0;
};

} // namespace engine
