#pragma once

// What an overlay over the game screen hands back to the screen that opened it. The overlay
// calls its handler once with the player's choice; the opener acts on it and closes the overlay.

// The game-over screen: play again (the life is already paid) or go to the main menu.
enum class GameOverChoice { PlayAgain, Home };

// The pause screen: go to the main menu. Resuming and replaying are announced as the screen events
// ScreenEvents::kPauseResumed and kPauseReplayed, and the pause screen leaves by itself after them.
enum class PauseChoice { Home };
