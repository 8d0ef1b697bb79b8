#include <SDL.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kDesignWidth = 640;
constexpr int kDesignHeight = 1136;

void printUsage() {
    std::printf("usage: sixfold [--help] [--version]\n");
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            printUsage();
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("sixfold %s\n", SIXFOLD_VERSION);
            return 0;
        }
        std::fprintf(stderr, "sixfold: unknown flag %s\n", argv[i]);
        printUsage();
        return 2;
    }

    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "sixfold: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("Sixfold", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          kDesignWidth / 2, kDesignHeight / 2,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    bool running = window != nullptr && renderer != nullptr;
    while (running) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            running = event.type != SDL_QUIT;
        }
        SDL_SetRenderDrawColor(renderer, 241, 242, 237, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
