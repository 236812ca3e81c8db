#pragma once

#include <string>

namespace steppe {

// A linked vertex and fragment shader pair of the current OpenGL context.
class GlProgram {
public:
    // Throws std::runtime_error with the compiler's log when a shader does not build.
    GlProgram(const char* vertexSource, const char* fragmentSource);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    void use() const;
    int uniform(const char* name) const;

private:
    unsigned id_ = 0;
};

} // namespace steppe
