// The floor the game's start-up, memory and idle cost are compared against: a bare SDL2
// window with a GL 3.3 core context that clears and presents at 60 frames per second until
// it is closed or, with a number of seconds as its first argument, until that time has passed.
//
//   bare_window [SECONDS] [--size WxH] [--shader] [--first-frame] [--measure WARMUP_S]
//   --size         the window's size (1280x720 by default)
//   --shader       also draws one trivial full-window shader each frame (llvmpipe loads its
//                  code generator on the first compile, which a window that only clears never does)
//   --first-frame  quits right after the first presented frame
//   --measure      after WARMUP_S seconds, measures CPU seconds per second (all threads) and
//                  presented frames per second until the end, and prints them with the
//                  resident memory as one IDLE_COST line
#include <SDL.h>
#include <epoxy/gl.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

double cpu_seconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double resident_mib()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return 0.0;
}

GLuint compile(GLenum kind, const char* source)
{
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    return s;
}

// One full-window triangle pair with a shader that does a little work per pixel.
struct OneShader {
    GLuint program = 0, vao = 0;

    void make()
    {
        const char* vs = "#version 330 core\n"
                         "const vec2 corners[4] = vec2[](vec2(-1,-1), vec2(1,-1), vec2(-1,1), vec2(1,1));\n"
                         "out vec2 uv;\n"
                         "void main() { uv = corners[gl_VertexID] * 0.5 + 0.5;"
                         " gl_Position = vec4(corners[gl_VertexID], 0.0, 1.0); }\n";
        const char* fs = "#version 330 core\n"
                         "in vec2 uv;\nout vec4 color;\n"
                         "void main() { color = vec4(0.08 + 0.1 * uv.x, 0.13, 0.15 + 0.1 * uv.y, 1.0); }\n";
        program = glCreateProgram();
        GLuint v = compile(GL_VERTEX_SHADER, vs), f = compile(GL_FRAGMENT_SHADER, fs);
        glAttachShader(program, v);
        glAttachShader(program, f);
        glLinkProgram(program);
        glDeleteShader(v);
        glDeleteShader(f);
        glGenVertexArrays(1, &vao);
    }
    void draw() const
    {
        glUseProgram(program);
        glBindVertexArray(vao);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
};

} // namespace

int main(int argc, char** argv)
{
    double seconds = 0.0, warmup = -1.0;
    int width = 1280, height = 720;
    bool shader = false, first_only = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--size" && i + 1 < argc)
            std::sscanf(argv[++i], "%dx%d", &width, &height);
        else if (a == "--shader")
            shader = true;
        else if (a == "--first-frame")
            first_only = true;
        else if (a == "--measure" && i + 1 < argc)
            warmup = std::atof(argv[++i]);
        else
            seconds = std::atof(a.c_str());
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_OPENGL);
    if (!window) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    SDL_GL_SetSwapInterval(1);
    OneShader pass;
    if (shader)
        pass.make();
    Uint64 start = SDL_GetTicks64();
    bool first = true, measuring = false;
    double cpu_at = 0, wall_at = 0;
    long frames_at = 0, frames = 0;
    for (bool running = true; running;) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT)
                running = false;
        glClearColor(0.08f, 0.13f, 0.15f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        if (shader)
            pass.draw();
        SDL_GL_SwapWindow(window);
        ++frames;
        if (first) {
            std::printf("FIRST_FRAME\n");
            std::fflush(stdout);
            first = false;
            if (first_only)
                break;
        }
        double elapsed = static_cast<double>(SDL_GetTicks64() - start) / 1000.0;
        if (warmup >= 0 && !measuring && elapsed >= warmup) {
            measuring = true;
            cpu_at = cpu_seconds();
            wall_at = elapsed;
            frames_at = frames;
        }
        if (seconds > 0 && elapsed >= seconds)
            running = false;
        SDL_Delay(16);
    }
    if (measuring) {
        double wall = static_cast<double>(SDL_GetTicks64() - start) / 1000.0 - wall_at;
        std::printf("IDLE_COST cpu_per_s=%.4f fps=%.2f rss_mib=%.1f\n", (cpu_seconds() - cpu_at) / wall,
                    static_cast<double>(frames - frames_at) / wall, resident_mib());
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
