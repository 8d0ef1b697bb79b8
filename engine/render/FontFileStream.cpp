/*
 * Serves an SDL stream's reads of one file from eight blocks of 8 KiB held in memory. Opening
 * hangs the cached state and the callbacks on the stream; SDL then calls seek and read, which move
 * a logical position, and read takes its bytes from blockAt. Closing gives back the descriptor,
 * the state and the stream. Position and blocks change without a lock, so one stream serves one
 * caller at a time.
 */
#include "engine/render/FontFileStream.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

constexpr Sint64 kBlockBytes = 8 * 1024;
constexpr size_t kBlocks = 8;

struct Block {
    // A start of -1 marks an empty block: real starts are multiples of the block size from 0 up,
    // so it matches none of them.
    Sint64 start = -1;
    Sint64 length = 0;
    unsigned long lastUse = 0;
    std::array<char, kBlockBytes> bytes{};
};

struct CachedFile {
    int descriptor = -1;
    Sint64 size = 0;
    Sint64 position = 0;
    unsigned long uses = 0;
    std::array<Block, kBlocks> blocks;

    // The block holding `offset`, read in place of the least recently used one when not cached;
    // null when the read fails.
    const Block* blockAt(Sint64 offset) {
        // Rounds down to the block's first byte: offset 20000 gives 2 * 8192 = 16384.
        const Sint64 start = offset / kBlockBytes * kBlockBytes;
        Block* oldest = &blocks.front();
        for (Block& block : blocks) {
            if (block.start == start) {
                block.lastUse = ++uses;
                return &block;
            }
            // Blocks not yet filled have lastUse 0, so they are taken before a used one is thrown
            // out.
            if (block.lastUse < oldest->lastUse) {
                oldest = &block;
            }
        }
        const ssize_t got = pread(descriptor, oldest->bytes.data(), kBlockBytes, start);
        if (got <= 0) {
            // The failed read may have overwritten part of the bytes, so the old start must not
            // match again.
            oldest->start = -1;
            return nullptr;
        }
        oldest->start = start;
        oldest->length = got;
        oldest->lastUse = ++uses;
        return oldest;
    }
};

CachedFile& fileOf(SDL_RWops* stream) {
    return *static_cast<CachedFile*>(stream->hidden.unknown.data1);
}

Sint64 sizeOf(SDL_RWops* stream) {
    return fileOf(stream).size;
}

Sint64 seek(SDL_RWops* stream, Sint64 offset, int whence) {
    CachedFile& file = fileOf(stream);
    const Sint64 from = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? file.position : file.size;
    const Sint64 to = from + offset;
    if (to < 0) {
        return SDL_SetError("seek before the start of a font file");
    }
    file.position = to;
    return to;
}

size_t read(SDL_RWops* stream, void* into, size_t size, size_t count) {
    CachedFile& file = fileOf(stream);
    if (size == 0 || count == 0) {
        return 0;
    }
    const Sint64 wanted = static_cast<Sint64>(size * count);
    auto* out = static_cast<char*>(into);
    Sint64 copied = 0;
    while (copied < wanted && file.position < file.size) {
        const Block* block = file.blockAt(file.position);
        if (block == nullptr) {
            break;
        }
        const Sint64 within = file.position - block->start;
        // The block ended short of the position; going on would copy nothing and loop forever.
        if (within >= block->length) {
            break;
        }
        // A read may cross blocks: 500 bytes from position 8000 come as 192 from the first block
        // and 308 from the next.
        const Sint64 piece = std::min(wanted - copied, block->length - within);
        std::memcpy(out + copied, block->bytes.data() + within, static_cast<size_t>(piece));
        copied += piece;
        file.position += piece;
    }
    // Counts whole items only: 10 bytes copied at size 4 return 2, though the position has moved
    // by 10.
    return static_cast<size_t>(copied) / size;
}

size_t refuseWrite(SDL_RWops*, const void*, size_t, size_t) {
    SDL_SetError("a font file is read only");
    return 0;
}

int close(SDL_RWops* stream) {
    CachedFile* file = &fileOf(stream);
    ::close(file->descriptor);
    delete file;
    SDL_FreeRW(stream);
    return 0;
}

} // namespace

SDL_RWops* openFontFileStream(const std::string& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        SDL_SetError("cannot open %s", path.c_str());
        return nullptr;
    }
    struct stat status {};
    SDL_RWops* stream = fstat(descriptor, &status) == 0 ? SDL_AllocRW() : nullptr;
    if (stream == nullptr) {
        ::close(descriptor);
        return nullptr;
    }
    auto* file = new CachedFile;
    file->descriptor = descriptor;
    file->size = status.st_size;
    stream->type = SDL_RWOPS_UNKNOWN;
    stream->size = sizeOf;
    stream->seek = seek;
    stream->read = read;
    stream->write = refuseWrite;
    stream->close = close;
    stream->hidden.unknown.data1 = file;
    return stream;
}

} // namespace engine
