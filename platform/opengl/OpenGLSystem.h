#pragma once
// The owner of everything the OpenGL layer holds: the display whose pixel
// formats it offers, every rendering context with the display lists compiled
// in it, the current binding and the count of frames presented. One lives at
// a time, next to the WindowSystem it draws on, and goes before it.
#include <memory>

class OpenGLSystem {
public:
    OpenGLSystem();
    // Deletes every context left, releasing the current one first.
    ~OpenGLSystem();
    OpenGLSystem(const OpenGLSystem&) = delete;
    OpenGLSystem& operator=(const OpenGLSystem&) = delete;

    struct State;

private:
    std::unique_ptr<State> state_;
};
