// startup-bench: starts programs in turn on the X server named by DISPLAY and,
// for each run, times from the spawn to the map of its top-level window and to
// its first paint, then, once it has settled, reads its peak resident memory
// (VmHWM) and kills it.
//
//   startup-bench [--rounds N] [--warmup N] [--settle MS] [--pause MS]
//                 [--timeout MS] [--csv FILE] [--shots DIR] [--verbose]
//                 NAME=PROGRAM [NAME=PROGRAM]
//
// With two programs the first is measured against the second, the floor: each
// round runs the first then the second (A B A B ...), and the table ends with
// the median of the per-round ratios first/second.
//
// How it sees the window: it listens to SubstructureNotify on the root window,
// so it hears of each top-level window the program creates and maps (there is
// no window manager on the bench's server, so they stay children of the root);
// it puts a DAMAGE object (raw rectangles) on each of them as soon as it is
// created, and the first damage report is the first paint: Qt creates its
// windows with no background (back pixmap None), so the server paints nothing
// there itself, and the first thing drawn is the program's own picture.
// --verbose prints every report, --shots saves the window as it is right after
// the first one, to check that.
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

extern char **environ;

namespace {

double Now()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

struct Options {
    int rounds = 15;
    int warmup = 2;
    double settleMs = 500;  // after the first paint, before reading the memory
    double pauseMs = 300;   // between two runs
    double timeoutMs = 20000;
    std::string csv, shots;
    bool verbose = false;
};

struct Program {
    std::string name, path;
};

struct Run {
    std::string error;      // empty when the run went through
    double mapped = -1;     // ms from the spawn to the map of the first top-level window
    double painted = -1;    // ms from the spawn to the first damage report
    double lastPaint = -1;  // ms from the spawn to the last report within the settling time
    int paints = 0;
    long hwmKiB = -1, rssKiB = -1, maxrssKiB = -1;
};

struct FreeDeleter {
    void operator()(void *p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// VmHWM and VmRSS from /proc/<pid>/status, in KiB.
void ReadMemory(pid_t pid, Run &run)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            run.hwmKiB = std::strtol(line.c_str() + 6, nullptr, 10);
        else if (line.rfind("VmRSS:", 0) == 0)
            run.rssKiB = std::strtol(line.c_str() + 6, nullptr, 10);
    }
}

class Bench {
public:
    explicit Bench(const Options &options) : options_(options) {}

    bool Open()
    {
        int screenNumber = 0;
        c_ = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(c_)) {
            std::fprintf(stderr, "startup-bench: cannot open the display %s\n",
                         std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "(DISPLAY unset)");
            return false;
        }
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
        for (int i = 0; i < screenNumber; ++i)
            xcb_screen_next(&it);
        root_ = it.data->root;

        const xcb_query_extension_reply_t *damage = xcb_get_extension_data(c_, &xcb_damage_id);
        if (!damage || !damage->present) {
            std::fprintf(stderr, "startup-bench: the X server has no DAMAGE extension\n");
            return false;
        }
        damageNotify_ = uint8_t(damage->first_event + XCB_DAMAGE_NOTIFY);
        Reply<xcb_damage_query_version_reply_t> version(
            xcb_damage_query_version_reply(c_, xcb_damage_query_version(c_, 1, 1), nullptr));
        if (!version) {
            std::fprintf(stderr, "startup-bench: DAMAGE does not answer\n");
            return false;
        }
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        Reply<xcb_generic_error_t> error(
            xcb_request_check(c_, xcb_change_window_attributes_checked(c_, root_, XCB_CW_EVENT_MASK, &mask)));
        if (error) {
            std::fprintf(stderr, "startup-bench: cannot listen to the root window\n");
            return false;
        }
        return true;
    }

    Run Measure(const Program &program, const std::string &shot)
    {
        Drain();
        Run run;
        damages_.clear();
        windows_.clear();
        char *argv[] = {const_cast<char *>(program.path.c_str()), nullptr};

        const double t0 = Now();
        pid_t pid = -1;
        if (int err = posix_spawn(&pid, program.path.c_str(), nullptr, nullptr, argv, environ)) {
            run.error = "cannot start " + program.path + ": " + std::strerror(err);
            return run;
        }

        bool shotTaken = shot.empty();
        for (;;) {
            // The events already read come first: poll() would not see them.
            while (xcb_generic_event_t *raw = xcb_poll_for_event(c_)) {
                std::unique_ptr<xcb_generic_event_t, FreeDeleter> event(raw);
                const double t = Now() - t0;
                const uint8_t type = event->response_type & 0x7f;
                if (type == XCB_CREATE_NOTIFY) {
                    auto *e = reinterpret_cast<xcb_create_notify_event_t *>(raw);
                    if (e->parent == root_)
                        Track(e->window, t);
                } else if (type == XCB_MAP_NOTIFY) {
                    auto *e = reinterpret_cast<xcb_map_notify_event_t *>(raw);
                    if (e->event != root_)
                        continue;
                    Track(e->window, t);
                    if (options_.verbose)
                        std::fprintf(stderr, "  %8.2f ms  map 0x%x%s\n", t, e->window,
                                     e->override_redirect ? " (override-redirect)" : "");
                    if (run.mapped < 0)
                        run.mapped = t;
                } else if (type == damageNotify_) {
                    auto *e = reinterpret_cast<xcb_damage_notify_event_t *>(raw);
                    if (std::find(windows_.begin(), windows_.end(), e->drawable) == windows_.end())
                        continue;
                    if (options_.verbose)
                        std::fprintf(stderr, "  %8.2f ms  damage 0x%x %dx%d+%d+%d of %dx%d\n", t, e->drawable,
                                     e->area.width, e->area.height, e->area.x, e->area.y, e->geometry.width,
                                     e->geometry.height);
                    ++run.paints;
                    run.lastPaint = t;
                    if (run.painted < 0)
                        run.painted = t;
                    if (!shotTaken) {
                        SaveShot(e->drawable, e->geometry.width, e->geometry.height, shot);
                        shotTaken = true;
                    }
                }
                // Anything else (errors for damage objects whose window went
                // away, other windows' news) is of no interest.
            }
            if (xcb_connection_has_error(c_)) {
                run.error = "lost the connection to the X server";
                break;
            }

            const double now = Now();
            const double until = run.painted >= 0 ? t0 + run.painted + options_.settleMs : t0 + options_.timeoutMs;
            if (now >= until) {
                if (run.painted < 0)
                    run.error = program.name + " showed nothing within the time allowed";
                break;
            }
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                run.error = program.name + " ended by itself (status " + std::to_string(status) + ")";
                pid = -1;
                break;
            }
            pollfd fd{xcb_get_file_descriptor(c_), POLLIN, 0};
            poll(&fd, 1, int(std::ceil(std::min(until - now, 50.0))));
        }

        if (pid > 0) {
            if (run.error.empty())
                ReadMemory(pid, run);
            kill(pid, SIGKILL);
            int status = 0;
            rusage usage{};
            while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
            }
            run.maxrssKiB = usage.ru_maxrss;
        }
        return run;
    }

private:
    // Reads and drops whatever the last run left; its damage objects went with
    // its windows.
    void Drain()
    {
        Reply<xcb_get_input_focus_reply_t> sync(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
        while (xcb_generic_event_t *event = xcb_poll_for_event(c_))
            std::free(event);
    }

    void Track(xcb_window_t window, double t)
    {
        if (std::find(windows_.begin(), windows_.end(), window) != windows_.end())
            return;
        windows_.push_back(window);
        const xcb_damage_damage_t damage = xcb_generate_id(c_);
        xcb_damage_create(c_, damage, window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        xcb_flush(c_);
        damages_.push_back(damage);
        if (options_.verbose)
            std::fprintf(stderr, "  %8.2f ms  window 0x%x\n", t, window);
    }

    // The window as it is now, as a PPM picture (24-bit TrueColor screens).
    void SaveShot(xcb_window_t window, uint16_t width, uint16_t height, const std::string &path)
    {
        Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(
            c_, xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, width, height, ~0u), nullptr));
        if (!image || image->depth != 24) {
            std::fprintf(stderr, "startup-bench: cannot read the window for %s\n", path.c_str());
            return;
        }
        const uint8_t *data = xcb_get_image_data(image.get());
        const size_t stride = size_t(xcb_get_image_data_length(image.get())) / height;
        std::ofstream out(path, std::ios::binary);
        out << "P6\n" << width << ' ' << height << "\n255\n";
        for (size_t y = 0; y < height; ++y)
            for (size_t x = 0; x < width; ++x) {
                const uint8_t *p = data + y * stride + x * 4;  // B G R x
                const char rgb[3] = {char(p[2]), char(p[1]), char(p[0])};
                out.write(rgb, 3);
            }
    }

    const Options &options_;
    xcb_connection_t *c_ = nullptr;
    xcb_window_t root_ = 0;
    uint8_t damageNotify_ = 0;
    std::vector<xcb_window_t> windows_;
    std::vector<xcb_damage_damage_t> damages_;
};

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string Summary(const std::vector<double> &v, int decimals)
{
    char text[96];
    std::snprintf(text, sizeof text, "%.*f (%.*f–%.*f)", decimals, Median(v), decimals,
                  *std::min_element(v.begin(), v.end()), decimals, *std::max_element(v.begin(), v.end()));
    return text;
}

[[noreturn]] void Usage()
{
    std::fprintf(stderr, "usage: startup-bench [--rounds N] [--warmup N] [--settle MS] [--pause MS]\n"
                         "                     [--timeout MS] [--csv FILE] [--shots DIR] [--verbose]\n"
                         "                     NAME=PROGRAM [NAME=PROGRAM]\n");
    std::exit(2);
}

}  // namespace

int main(int argc, char *argv[])
{
    Options options;
    std::vector<Program> programs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                Usage();
            return argv[++i];
        };
        if (arg == "--rounds")
            options.rounds = std::stoi(value());
        else if (arg == "--warmup")
            options.warmup = std::stoi(value());
        else if (arg == "--settle")
            options.settleMs = std::stod(value());
        else if (arg == "--pause")
            options.pauseMs = std::stod(value());
        else if (arg == "--timeout")
            options.timeoutMs = std::stod(value());
        else if (arg == "--csv")
            options.csv = value();
        else if (arg == "--shots")
            options.shots = value();
        else if (arg == "--verbose")
            options.verbose = true;
        else if (const size_t eq = arg.find('='); eq != std::string::npos && eq > 0 && arg[0] != '-')
            programs.push_back({arg.substr(0, eq), arg.substr(eq + 1)});
        else
            Usage();
    }
    if (programs.empty() || programs.size() > 2 || options.rounds < 1 || options.warmup < 0)
        Usage();

    Bench bench(options);
    if (!bench.Open())
        return 1;

    std::FILE *csv = nullptr;
    if (!options.csv.empty()) {
        csv = std::fopen(options.csv.c_str(), "w");
        if (!csv) {
            std::perror(options.csv.c_str());
            return 1;
        }
        std::fprintf(csv, "round,program,mapped_ms,first_paint_ms,last_paint_ms,paints,"
                          "vm_hwm_kib,vm_rss_kib,ru_maxrss_kib\n");
    }

    // results[p][round]
    std::vector<std::vector<Run>> results(programs.size());
    for (int round = -options.warmup; round < options.rounds; ++round) {
        for (size_t p = 0; p < programs.size(); ++p) {
            usleep(useconds_t(options.pauseMs * 1000));
            std::string shot;
            if (!options.shots.empty())
                shot = options.shots + "/" + programs[p].name + "-" + std::to_string(round) + ".ppm";
            const Run run = bench.Measure(programs[p], shot);
            if (!run.error.empty()) {
                std::fprintf(stderr, "startup-bench: %s\n", run.error.c_str());
                return 1;
            }
            std::fprintf(stderr,
                         "%-7s %-10s  map %7.1f ms  first paint %7.1f ms  (%d paints, last %7.1f ms)  "
                         "VmHWM %6.1f MiB\n",
                         round < 0 ? "warm-up" : ("round " + std::to_string(round + 1)).c_str(),
                         programs[p].name.c_str(), run.mapped, run.painted, run.paints, run.lastPaint,
                         double(run.hwmKiB) / 1024);
            if (round < 0)
                continue;
            results[p].push_back(run);
            if (csv)
                std::fprintf(csv, "%d,%s,%.2f,%.2f,%.2f,%d,%ld,%ld,%ld\n", round + 1, programs[p].name.c_str(),
                             run.mapped, run.painted, run.lastPaint, run.paints, run.hwmKiB, run.rssKiB, run.maxrssKiB);
        }
    }
    if (csv)
        std::fclose(csv);

    char date[32];
    const std::time_t now = std::time(nullptr);
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M", std::localtime(&now));
    std::printf("\nStart-up, %s: %d rounds after %d of warm-up; median (min–max).\n\n", date, options.rounds,
                options.warmup);
    std::printf("| program | window mapped (ms) | first paint (ms) | peak RSS (MiB) |\n");
    std::printf("| --- | --- | --- | --- |\n");
    for (size_t p = 0; p < programs.size(); ++p) {
        std::vector<double> mapped, painted, hwm;
        for (const Run &run : results[p]) {
            mapped.push_back(run.mapped);
            painted.push_back(run.painted);
            hwm.push_back(double(run.hwmKiB) / 1024);
        }
        std::printf("| %s | %s | %s | %s |\n", programs[p].name.c_str(), Summary(mapped, 1).c_str(),
                    Summary(painted, 1).c_str(), Summary(hwm, 1).c_str());
    }
    if (programs.size() == 2) {
        std::vector<double> mapped, painted, hwm;
        for (int r = 0; r < options.rounds; ++r) {
            const Run &a = results[0][size_t(r)], &b = results[1][size_t(r)];
            mapped.push_back(a.mapped / b.mapped);
            painted.push_back(a.painted / b.painted);
            hwm.push_back(double(a.hwmKiB) / double(b.hwmKiB));
        }
        std::printf("| %s / %s, per round | %s | %s | %s |\n", programs[0].name.c_str(), programs[1].name.c_str(),
                    Summary(mapped, 2).c_str(), Summary(painted, 2).c_str(), Summary(hwm, 2).c_str());
    }
    return 0;
}
