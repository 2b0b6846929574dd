// The baselines draw in one rendering context that lives as long as the
// process, so the shape kit's lists are kept in one plain table here rather
// than by the program's OpenGL layer.
#include "platform/opengl/ContextLists.h"
#include "platform/opengl/Contexts.h"

#include <map>

namespace {
std::map<ContextListKey, GLuint>& Lists() {
    static std::map<ContextListKey, GLuint> lists;
    return lists;
}
}  // namespace

GLuint FindContextList(const ContextListKey& key) {
    auto it = Lists().find(key);
    return it == Lists().end() ? 0 : it->second;
}

bool KeepContextList(const ContextListKey& key, GLuint list) {
    Lists()[key] = list;
    return true;
}
