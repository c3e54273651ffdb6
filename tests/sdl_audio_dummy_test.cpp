// The tone generator on SDL's dummy audio driver, which picks its own buffer size: the
// callback must never write past the buffer it is handed (the address checker watches).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "host/sdl/sdl_host.h"

namespace {

TEST(SdlHostDummyAudio, TonesPlayWithinTheDevicesBuffers) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(0), 0) << SDL_GetError();
    if (!sdl_host::audio_open()) GTEST_SKIP() << "SDL's dummy audio driver is not available";
    sdl_host::audio_set(300);
    SDL_Delay(150);
    sdl_host::audio_set(900);
    SDL_Delay(150);
    sdl_host::audio_set(0);
    SDL_Delay(50);
    sdl_host::audio_close();
    SDL_Quit();
}

}  // namespace
