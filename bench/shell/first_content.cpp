// Exec to first content and memory of one program, as a person sees them on an X server.
//
//   shell_first_content [--settle-ms N] [--timeout-ms N] [--poll-ms N] [--log FILE]
//                       [--shot FILE.ppm] -- PROGRAM [ARG...]
//
// Starts PROGRAM (the clock starts just before the fork; its output goes to FILE or /dev/null)
// and watches the screen. Its window is the largest viewable top-level window made by a process
// of the program (the client's PID, from X-Resource). Its first content is the first moment the
// middle half of that window (the centred rectangle of half its width and half its height) is no
// longer one flat colour, so a window that maps blank does not count. The screen under the window
// is read right after every drawing the X server reports (DAMAGE on the root window), so without
// the load of polling every millisecond, and every --poll-ms (default 10) besides. --settle-ms
// after the first content (default 3000) it sums the PSS of every process of the program and
// names the processes outside it that map its large files (they lower its PSS), then kills them
// all. Prints one JSON line:
//   {"window_ms": <exec to window mapped>, "first_content_ms": <exec to first content>,
//    "checks": <screen reads>, "pss_kib": <sum>,
//    "processes": [["<name> [<Chromium's process type>]", <PSS KiB>], ...],
//    "sharing_outside": [[<pid>, "<name>"], ...]}
// --shot writes the whole window, read right after the first content was seen, as a PPM image.
// Exits 1 with a message when the program shows no content in time (--timeout-ms, default
// 30000) or exits early, 2 on a wrong command line.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct Failure {
  std::string message;
};
template <class T>
using Result = std::variant<T, Failure>;

volatile std::sig_atomic_t g_stop = 0;

struct Options {
  int settle_ms = 3000;
  int timeout_ms = 30000;
  int poll_ms = 10;
  std::string log = "/dev/null";
  std::string shot;
  std::vector<char*> command;  // ends with a null pointer, for execvp
};

std::optional<int> parse_ms(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0)
    return std::nullopt;
  return value;
}

Result<Options> parse(int argc, char** argv) {
  Options options;
  int i = 1;
  for (; i < argc && std::string_view(argv[i]) != "--"; i += 2) {
    const std::string_view name = argv[i];
    if (i + 1 >= argc)
      return Failure{"missing value after " + std::string(name)};
    const std::string_view value = argv[i + 1];
    if (name == "--log" || name == "--shot") {
      (name == "--log" ? options.log : options.shot) = value;
      continue;
    }
    int* target = name == "--settle-ms"    ? &options.settle_ms
                  : name == "--timeout-ms" ? &options.timeout_ms
                  : name == "--poll-ms"    ? &options.poll_ms
                                           : nullptr;
    const std::optional<int> ms = parse_ms(value);
    if (target == nullptr || !ms)
      return Failure{"unknown option or bad value: " + std::string(name) + " " +
                     std::string(value)};
    *target = *ms;
  }
  if (i + 1 >= argc)
    return Failure{"no program after --"};
  options.command.assign(argv + i + 1, argv + argc);
  options.command.push_back(nullptr);
  return options;
}

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// ---------------------------------------------------------------------------------------------
// The program's processes: this process is their subreaper, so everything the program starts,
// including what outlives its parent, stays among this process's descendants.

std::string read_proc(pid_t pid, const char* file) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// 0 when the process is gone.
pid_t parent_of(pid_t pid) {
  const std::string stat = read_proc(pid, "stat");
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos)
    return 0;
  std::istringstream rest(stat.substr(close + 1));
  char state = 0;
  pid_t parent = 0;
  rest >> state >> parent;
  return parent;
}

std::vector<pid_t> all_processes() {
  std::vector<pid_t> pids;
  std::error_code error;
  for (std::filesystem::directory_iterator it("/proc", error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename();
    pid_t pid = 0;
    const auto [last, bad] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (bad == std::errc() && last == name.data() + name.size())
      pids.push_back(pid);
  }
  return pids;
}

std::vector<pid_t> descendants(pid_t root) {
  std::unordered_map<pid_t, std::vector<pid_t>> children;
  for (const pid_t pid : all_processes())
    children[parent_of(pid)].push_back(pid);
  std::vector<pid_t> found;
  std::vector<pid_t> stack{root};
  while (!stack.empty()) {
    const pid_t pid = stack.back();
    stack.pop_back();
    for (const pid_t child : children[pid]) {
      found.push_back(child);
      stack.push_back(child);
    }
  }
  return found;
}

bool is_descendant(pid_t pid, pid_t ancestor) {
  for (int depth = 0; pid > 1 && depth < 64; ++depth) {
    pid = parent_of(pid);
    if (pid == ancestor)
      return true;
  }
  return false;
}

struct ProcessPss {
  std::string name;
  long kib = 0;
};

// The process's name, and Chromium's process type, as its processes all share one name.
std::string process_name(pid_t pid) {
  std::string name = read_proc(pid, "comm");
  if (!name.empty() && name.back() == '\n')
    name.pop_back();
  const std::string arguments = read_proc(pid, "cmdline");
  const std::size_t type = arguments.find("--type=");
  if (type == std::string::npos)
    return name;
  const std::size_t from = type + 7;
  const std::size_t to = arguments.find_first_of(std::string_view(" \0", 2), from);
  return name + " " + arguments.substr(from, to == std::string::npos ? to : to - from);
}

std::vector<ProcessPss> pss_of(const std::vector<pid_t>& pids) {
  std::vector<ProcessPss> result;
  for (const pid_t pid : pids) {
    const std::string rollup = read_proc(pid, "smaps_rollup");
    const std::size_t at = rollup.find("\nPss:");
    if (at == std::string::npos)
      continue;  // gone, or a zombie
    result.push_back({process_name(pid), std::strtol(rollup.c_str() + at + 5, nullptr, 10)});
  }
  std::sort(result.begin(), result.end(), [](auto& a, auto& b) { return a.kib > b.kib; });
  return result;
}

// PSS divides each page among all the processes that map it, the program's and any other. So
// another program mapping the same large files (another WebKit program, another Chromium) lowers
// the program's PSS while it runs: these are such processes.
std::vector<std::pair<pid_t, std::string>> sharing_outside(const std::vector<pid_t>& pids) {
  // A file by "device inode", as /proc/PID/maps names it.
  const auto file_of = [](std::istringstream& line, std::string& range, std::string& perms) {
    std::string offset, device, inode;
    line >> range >> perms >> offset >> device >> inode;
    return inode.empty() || inode == "0" ? std::string() : device + " " + inode;
  };
  // Code mapped in pieces of 8 MiB or more: the engine's libraries, Chromium's binary, Mesa's LLVM.
  std::unordered_set<std::string> large;
  for (const pid_t pid : pids) {
    std::istringstream maps(read_proc(pid, "maps"));
    for (std::string text, range, perms; std::getline(maps, text);) {
      std::istringstream line(text);
      const std::string file = file_of(line, range, perms);
      const std::size_t dash = range.find('-');
      if (file.empty() || dash == std::string::npos || perms.find('x') == std::string::npos)
        continue;
      const unsigned long start = std::stoul(range.substr(0, dash), nullptr, 16);
      const unsigned long end = std::stoul(range.substr(dash + 1), nullptr, 16);
      if (end - start >= (8ul << 20))
        large.insert(file);
    }
  }
  const std::unordered_set<pid_t> own(pids.begin(), pids.end());
  std::vector<std::pair<pid_t, std::string>> sharers;
  for (const pid_t pid : all_processes()) {
    if (own.contains(pid) || pid == getpid())
      continue;
    std::istringstream maps(read_proc(pid, "maps"));
    for (std::string text, range, perms; std::getline(maps, text);) {
      std::istringstream line(text);
      if (large.contains(file_of(line, range, perms))) {
        sharers.emplace_back(pid, process_name(pid));
        break;
      }
    }
  }
  return sharers;
}

// False when some process outlived the attempts.
bool kill_descendants(pid_t root) {
  for (int attempt = 0; attempt < 500; ++attempt) {
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    const std::vector<pid_t> pids = descendants(root);
    if (pids.empty())
      return true;
    for (const pid_t pid : pids)
      kill(pid, SIGKILL);
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

Result<pid_t> spawn(const Options& options) {
  const int log = open(options.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (log < 0)
    return Failure{"cannot open " + options.log};
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    dup2(log, STDOUT_FILENO);
    dup2(log, STDERR_FILENO);
    execvp(options.command[0], options.command.data());
    _exit(127);
  }
  close(log);
  if (pid < 0)
    return Failure{"fork failed"};
  return pid;
}

// ---------------------------------------------------------------------------------------------
// The screen.

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

struct XFreeDeleter {
  void operator()(void* data) const { XFree(data); }
};

// A window that goes away between two requests is not an error here.
int g_x_error = 0;
int record_x_error(Display*, XErrorEvent* event) {
  g_x_error = event->error_code;
  return 0;
}

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
};

// A region of the root window in shared memory: one copy in the server, none through the socket.
class ShmImage {
 public:
  static Result<std::unique_ptr<ShmImage>> create(Display* display, int width, int height) {
    std::unique_ptr<ShmImage> shm(new ShmImage(display));
    const int screen = DefaultScreen(display);
    shm->image_ =
        XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen),
                        ZPixmap, nullptr, &shm->info_, width, height);
    if (shm->image_ == nullptr)
      return Failure{"XShmCreateImage failed"};
    if (shm->image_->bits_per_pixel != 32)
      return Failure{"the screen is not 32 bits per pixel (run Xvfb with -screen 0 WxHx24)"};
    shm->info_.shmid = shmget(IPC_PRIVATE, shm->image_->bytes_per_line * height, IPC_CREAT | 0600);
    if (shm->info_.shmid < 0)
      return Failure{"shmget failed"};
    shm->info_.shmaddr = shm->image_->data =
        static_cast<char*>(shmat(shm->info_.shmid, nullptr, 0));
    // Marked for removal now, so that the segment goes with the last detach, however this ends.
    shmctl(shm->info_.shmid, IPC_RMID, nullptr);
    if (shm->info_.shmaddr == reinterpret_cast<char*>(-1))
      return Failure{"shmat failed"};
    shm->info_.readOnly = False;
    g_x_error = 0;
    shm->attached_ = XShmAttach(display, &shm->info_);
    XSync(display, False);
    if (!shm->attached_ || g_x_error != 0)
      return Failure{"XShmAttach failed"};
    return shm;
  }

  ~ShmImage() {
    if (attached_) {
      XShmDetach(display_, &info_);
      XSync(display_, False);
    }
    if (image_ != nullptr)
      XDestroyImage(image_);
    if (info_.shmaddr != nullptr && info_.shmaddr != reinterpret_cast<char*>(-1))
      shmdt(info_.shmaddr);
  }
  ShmImage(const ShmImage&) = delete;
  ShmImage& operator=(const ShmImage&) = delete;

  int width() const { return image_->width; }
  int height() const { return image_->height; }

  bool read(Window root, int x, int y) {
    return XShmGetImage(display_, root, image_, x, y, AllPlanes) != 0;
  }

  bool is_flat() const {
    const std::uint32_t mask = image_->red_mask | image_->green_mask | image_->blue_mask;
    const std::uint32_t first = *reinterpret_cast<const std::uint32_t*>(image_->data) & mask;
    for (int y = 0; y < image_->height; ++y) {
      const auto* row =
          reinterpret_cast<const std::uint32_t*>(image_->data + y * image_->bytes_per_line);
      for (int x = 0; x < image_->width; ++x) {
        if ((row[x] & mask) != first)
          return false;
      }
    }
    return true;
  }

 private:
  explicit ShmImage(Display* display) : display_(display) {}

  Display* display_;
  XShmSegmentInfo info_{};
  XImage* image_ = nullptr;
  bool attached_ = false;
};

struct Screen {
  DisplayPtr display;
  Window root = None;
  int damage_event = 0;
  Damage damage = None;
};

Result<Screen> open_screen() {
  Screen screen;
  screen.display.reset(XOpenDisplay(nullptr));
  Display* display = screen.display.get();
  if (display == nullptr)
    return Failure{"cannot open the X display (is DISPLAY set?)"};
  XSetErrorHandler(record_x_error);
  if (!XShmQueryExtension(display))
    return Failure{"the X server has no MIT-SHM"};
  int damage_error = 0;
  if (!XDamageQueryExtension(display, &screen.damage_event, &damage_error))
    return Failure{"the X server has no DAMAGE"};
  int res_event = 0, res_error = 0;
  if (!XResQueryExtension(display, &res_event, &res_error))
    return Failure{"the X server has no X-Resource"};
  screen.root = DefaultRootWindow(display);
  // Both before the program starts, so that no map or drawing is missed.
  XSelectInput(display, screen.root, SubstructureNotifyMask);
  screen.damage = XDamageCreate(display, screen.root, XDamageReportNonEmpty);
  XSync(display, False);
  return screen;
}

// The PID of the X client that made the window, as the server knows it. Not _NET_WM_PID: a client
// may leave that out (GDK does when it believes it runs in a Flatpak sandbox).
std::optional<pid_t> window_pid(Display* display, Window window) {
  XResClientIdSpec query{window, XRES_CLIENT_ID_PID_MASK};
  long count = 0;
  XResClientIdValue* values = nullptr;
  if (XResQueryClientIds(display, 1, &query, &count, &values) != Success)
    return std::nullopt;
  std::optional<pid_t> pid;
  for (long i = 0; i < count; ++i) {
    if (const pid_t found = XResGetClientPid(&values[i]); found > 0)
      pid = found;
  }
  XResClientIdsDestroy(count, values);
  return pid;
}

// The window's rectangle on the screen, or nothing when it is gone or not viewable.
std::optional<Rect> window_rect(const Screen& screen, Window window) {
  Display* display = screen.display.get();
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
    return std::nullopt;
  int x = 0, y = 0;
  Window child = None;
  if (!XTranslateCoordinates(display, window, screen.root, 0, 0, &x, &y, &child))
    return std::nullopt;
  return Rect{x, y, attributes.width, attributes.height};
}

// The largest viewable top-level window (override-redirect ones are menus and tooltips) made by
// one of this process's descendants.
Window find_window(const Screen& screen) {
  Display* display = screen.display.get();
  Window root = None, parent = None;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, screen.root, &root, &parent, &children, &count))
    return None;
  std::unique_ptr<Window, XFreeDeleter> owned(children);
  Window best = None;
  long best_area = 0;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, children[i], &attributes) ||
        attributes.map_state != IsViewable || attributes.override_redirect)
      continue;
    const std::optional<pid_t> pid = window_pid(display, children[i]);
    const long area = long(attributes.width) * attributes.height;
    if (pid && area > best_area && is_descendant(*pid, getpid())) {
      best = children[i];
      best_area = area;
    }
  }
  return best;
}

Rect clip(Rect rect, Rect screen) {
  const int right = std::min(rect.x + rect.width, screen.width);
  const int bottom = std::min(rect.y + rect.height, screen.height);
  rect.x = std::max(rect.x, 0);
  rect.y = std::max(rect.y, 0);
  rect.width = right - rect.x;
  rect.height = bottom - rect.y;
  return rect;
}

Rect middle_half(Rect window, Rect screen) {
  return clip({window.x + window.width / 4, window.y + window.height / 4, window.width / 2,
               window.height / 2},
              screen);
}

void write_ppm(const Screen& screen, Rect rect, const std::string& path) {
  XImage* image = XGetImage(screen.display.get(), screen.root, rect.x, rect.y, rect.width,
                            rect.height, AllPlanes, ZPixmap);
  if (image == nullptr)
    return;
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << rect.width << ' ' << rect.height << "\n255\n";
  for (int y = 0; y < rect.height; ++y) {
    for (int x = 0; x < rect.width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      const char rgb[3] = {char((pixel >> 16) & 0xff), char((pixel >> 8) & 0xff),
                           char(pixel & 0xff)};
      out.write(rgb, 3);
    }
  }
  XDestroyImage(image);
}

struct Seen {
  double window_ms = 0;
  double first_content_ms = 0;
  int checks = 0;
};

Result<Seen> watch(const Screen& screen, const Options& options, pid_t program,
                   Clock::time_point start) {
  Display* display = screen.display.get();
  const int number = DefaultScreen(display);
  const Rect whole{0, 0, DisplayWidth(display, number), DisplayHeight(display, number)};
  Seen seen;
  Window window = None;
  std::unique_ptr<ShmImage> image;
  for (;;) {
    if (g_stop)
      return Failure{"stopped"};
    if (ms_since(start) > options.timeout_ms)
      return Failure{window == None ? "no window of the program in time"
                                    : "the window stayed blank"};
    int status = 0;
    if (waitpid(program, &status, WNOHANG) == program)
      return Failure{
          "the program exited before showing content (status " +
          std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)) + ")"};

    if (XPending(display) == 0) {
      pollfd ready{ConnectionNumber(display), POLLIN, 0};
      poll(&ready, 1, options.poll_ms);
    }
    bool drawn = false;
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      drawn = drawn || event.type == screen.damage_event + XDamageNotify;
    }
    if (drawn)
      XDamageSubtract(display, screen.damage, None, None);

    if (window == None) {
      window = find_window(screen);
      if (window == None)
        continue;
      seen.window_ms = ms_since(start);
    }
    const std::optional<Rect> rect = window_rect(screen, window);
    if (!rect) {
      window = None;  // replaced by another one, or unmapped
      continue;
    }
    const Rect middle = middle_half(*rect, whole);
    if (middle.empty())
      continue;
    if (!image || image->width() != middle.width || image->height() != middle.height) {
      image.reset();
      auto created = ShmImage::create(display, middle.width, middle.height);
      if (auto* failure = std::get_if<Failure>(&created))
        return *failure;
      image = std::move(std::get<std::unique_ptr<ShmImage>>(created));
    }
    if (!image->read(screen.root, middle.x, middle.y))
      continue;
    ++seen.checks;
    if (!image->is_flat()) {
      seen.first_content_ms = ms_since(start);
      if (!options.shot.empty()) {
        write_ppm(screen, clip(*rect, whole), options.shot);
      }
      return seen;
    }
  }
}

// Waits ms, false when the program died or the wait was stopped.
bool settle(pid_t program, int ms) {
  const auto until = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < until) {
    int status = 0;
    if (g_stop || waitpid(program, &status, WNOHANG) == program)
      return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

std::string json_string(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\')
      out += '\\';
    if (static_cast<unsigned char>(c) >= 0x20)
      out += c;
  }
  return out + '"';
}

int measure(const Options& options) {
  auto opened = open_screen();
  if (auto* failure = std::get_if<Failure>(&opened)) {
    std::fprintf(stderr, "shell_first_content: %s\n", failure->message.c_str());
    return 1;
  }
  const Screen& screen = std::get<Screen>(opened);

  const Clock::time_point start = Clock::now();
  const Result<pid_t> spawned = spawn(options);
  if (auto* failure = std::get_if<Failure>(&spawned)) {
    std::fprintf(stderr, "shell_first_content: %s\n", failure->message.c_str());
    return 1;
  }
  const pid_t program = std::get<pid_t>(spawned);

  const Result<Seen> watched = watch(screen, options, program, start);
  std::optional<std::string> error;
  if (auto* failure = std::get_if<Failure>(&watched))
    error = failure->message;
  else if (!settle(program, options.settle_ms))
    error = g_stop ? "stopped" : "the program exited while settling";
  std::vector<ProcessPss> processes;
  std::vector<std::pair<pid_t, std::string>> sharers;
  if (!error) {
    const std::vector<pid_t> pids = descendants(getpid());
    processes = pss_of(pids);
    sharers = sharing_outside(pids);
  }
  if (!kill_descendants(getpid()))
    std::fprintf(stderr, "shell_first_content: some processes of %s outlived SIGKILL\n",
                 options.command[0]);
  if (error) {
    std::fprintf(stderr, "shell_first_content: %s: %s\n", options.command[0], error->c_str());
    return 1;
  }

  const Seen& seen = std::get<Seen>(watched);
  long total = 0;
  std::string list;
  for (const ProcessPss& process : processes) {
    total += process.kib;
    list += (list.empty() ? "[" : ", [") + json_string(process.name) + ", " +
            std::to_string(process.kib) + "]";
  }
  std::string others;
  for (const auto& [pid, name] : sharers)
    others += (others.empty() ? "[" : ", [") + std::to_string(pid) + ", " + json_string(name) + "]";
  std::printf(
      "{\"window_ms\": %.1f, \"first_content_ms\": %.1f, \"checks\": %d, \"pss_kib\": %ld, "
      "\"processes\": [%s], \"sharing_outside\": [%s]}\n",
      seen.window_ms, seen.first_content_ms, seen.checks, total, list.c_str(), others.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const Result<Options> parsed = parse(argc, argv);
  if (auto* failure = std::get_if<Failure>(&parsed)) {
    std::fprintf(stderr, "shell_first_content: %s\n", failure->message.c_str());
    return 2;
  }
  // Whatever the program leaves behind is re-parented here, so it is measured and killed.
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  std::signal(SIGINT, [](int) { g_stop = 1; });
  std::signal(SIGTERM, [](int) { g_stop = 1; });
  return measure(std::get<Options>(parsed));
}
