#pragma once
// Rendering contexts: creating and deleting them, the current binding, the
// buffer swap, and the display lists each context keeps (Contexts.cpp).
#include "platform/opengl/ContextLists.h"
#include "platform/opengl/OpenGL.h"

HGLRC wglCreateContext(HDC hdc);
BOOL wglMakeCurrent(HDC hdc, HGLRC context);
HGLRC wglGetCurrentContext();
HDC wglGetCurrentDC();
BOOL wglDeleteContext(HGLRC context);
BOOL SwapBuffers(HDC hdc);

// The list kept under `key` in the current context, or 0.
GLuint FindContextList(const ContextListKey& key);
// Keeps `list` under `key` in the current context; false with no current context.
bool KeepContextList(const ContextListKey& key, GLuint list);

// For the layer itself: the context behind a handle, or null.
struct RenderingContext;
RenderingContext* ContextOf(HGLRC handle);
