/*
 * Builds a linked GL program from two shader sources: each is adapted to the platform's GLSL,
 * compiled, attached and linked. The calls need a current GL context, the destructor's included.
 */
#include "render/GlProgram.h"

#include "render/Gl.h"

#include <stdexcept>
#include <string>

namespace steppe {

namespace {

// The shaders are written in GLSL 3.30; WebGL 2 takes the same text as GLSL ES 3.00 once told the precision,
// which the desktop's GL leaves implied.
std::string forThisGl(const char* source) {
    std::string text = source;
#ifdef __EMSCRIPTEN__
    const std::string desktop = "#version 330 core\n";
    // Tests the very start of the text, so a source that opens differently passes through
    // unchanged.
    if (text.rfind(desktop, 0) == 0)
        text.replace(0, desktop.size(), "#version 300 es\nprecision highp float;\nprecision highp int;\n");
#endif
    return text;
}

GLuint compile(GLenum stage, const char* source) {
    GLuint shader = glCreateShader(stage);
    const std::string text = forThisGl(source);
    // GL copies the text during glShaderSource, so the local string need not outlive it.
    const char* lines = text.c_str();
    glShaderSource(shader, 1, &lines, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        throw std::runtime_error(std::string("shader does not compile: ") + log);
    }
    return shader;
}

} // namespace

GlProgram::GlProgram(const char* vertexSource, const char* fragmentSource) {
    GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource);
    GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentSource);
    id_ = glCreateProgram();
    glAttachShader(id_, vertex);
    glAttachShader(id_, fragment);
    glLinkProgram(id_);
    // An attached shader is just marked here and goes when the program does.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(id_, sizeof log, nullptr, log);
        // A throwing constructor gets no destructor call, so the program is deleted by hand.
        glDeleteProgram(id_);
        throw std::runtime_error(std::string("shaders do not link: ") + log);
    }
}

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

void GlProgram::use() const {
    glUseProgram(id_);
}

int GlProgram::uniform(const char* name) const {
    // A name the linked program does not use gives -1, which glUniform calls ignore.
    return glGetUniformLocation(id_, name);
}

} // namespace steppe
