#include "platform/saver/x11/x11_saver_probe.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace chv {

struct X11SaverProbe::Shared {
  std::atomic<bool> running{false};
  std::atomic<bool> stop{false};
  int wake[2] = {-1, -1};  // a byte here ends the thread's wait
  // Held while the judge or the listener runs; the probe's destructor clears `attached` under
  // it, so neither is called once the probe is gone, whatever the thread is waiting for.
  std::mutex calls;
  bool attached = true;
  ~Shared() {
    for (int fd : wake)
      if (fd >= 0) close(fd);
  }
};

namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr auto kMinLookGap = std::chrono::milliseconds(250);

// Classes of the windows that screen savers and screen lockers show (WM_CLASS name or class,
// compared without regard to case). Settings programs of the same families have names of
// their own, so they do not match.
constexpr std::string_view kSaverClasses[] = {
    "WindowsScreenSaverClass",
    "gnome-screensaver",
    "mate-screensaver",
    "cinnamon-screensaver",
    "xfce4-screensaver",
    "i3lock",
    "xsecurelock",
    "slock",
};

// Xlib reports a broken server connection to one handler for the whole process, and its
// default ends the program. The probes' connections are let go quietly (their own exit handler
// returns too, and the probe's thread sees the broken connection and ends); any other
// connection goes on to whatever handler was there before.
// The probe's thread is detached, and it may still be letting its connection go while the
// process exits: this state is made once and never destroyed, so that thread never meets a
// vector that exit has already freed.
struct QuietDisplays {
  std::mutex mutex;
  std::vector<Display*> displays;
  XIOErrorHandler previous = nullptr;
};

QuietDisplays& Quieted() {
  static auto* quieted = new QuietDisplays;
  return *quieted;
}

int OnIoError(Display* d) {
  QuietDisplays& q = Quieted();
  XIOErrorHandler previous;
  {
    std::lock_guard lock(q.mutex);
    if (std::find(q.displays.begin(), q.displays.end(), d) != q.displays.end()) return 0;
    previous = q.previous;
  }
  return previous ? previous(d) : 0;
}

void Quiet(Display* d, bool quiet) {
  QuietDisplays& q = Quieted();
  static std::once_flag installed;
  std::call_once(installed, [&q] {
    XIOErrorHandler previous = XSetIOErrorHandler(OnIoError);
    std::lock_guard lock(q.mutex);
    q.previous = previous;
  });
  std::lock_guard lock(q.mutex);
  if (quiet)
    q.displays.push_back(d);
  else
    q.displays.erase(std::remove(q.displays.begin(), q.displays.end(), d), q.displays.end());
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// WM_CLASS holds two NUL-terminated strings, the instance name and the class.
bool IsSaverClass(std::string_view wmClass) {
  while (!wmClass.empty()) {
    const size_t end = wmClass.find('\0');
    const std::string_view part = wmClass.substr(0, end);
    for (std::string_view known : kSaverClasses)
      if (EqualNoCase(part, known)) return true;
    if (end == std::string_view::npos) break;
    wmClass.remove_prefix(end + 1);
  }
  return false;
}

template <typename T>
struct Freed {
  T* p = nullptr;
  ~Freed() { std::free(p); }
  Freed() = default;
  explicit Freed(T* q) : p(q) {}
  Freed(Freed&& o) noexcept : p(o.p) { o.p = nullptr; }
  Freed& operator=(Freed&& o) noexcept {
    std::swap(p, o.p);
    return *this;
  }
  T* operator->() const { return p; }
  explicit operator bool() const { return p != nullptr; }
};

// Replies are always fetched with an error out-parameter, so that errors (a window destroyed
// between two requests) come back here instead of going to Xlib's process-wide error handler.
template <typename Reply, typename Cookie,
          Reply* (*Fetch)(xcb_connection_t*, Cookie, xcb_generic_error_t**)>
Freed<Reply> Get(xcb_connection_t* c, Cookie cookie) {
  xcb_generic_error_t* error = nullptr;
  Reply* r = Fetch(c, cookie, &error);
  std::free(error);
  return Freed<Reply>(r);
}

using PropertyReply = Freed<xcb_get_property_reply_t>;

PropertyReply GetProperty(xcb_connection_t* c, xcb_get_property_cookie_t cookie) {
  return Get<xcb_get_property_reply_t, xcb_get_property_cookie_t, xcb_get_property_reply>(c,
                                                                                          cookie);
}

std::string_view Bytes(const PropertyReply& r) {
  if (!r || r->format != 8) return {};
  return {static_cast<const char*>(xcb_get_property_value(r.p)),
          static_cast<size_t>(xcb_get_property_value_length(r.p))};
}

std::vector<uint32_t> Words(const PropertyReply& r) {
  if (!r || r->format != 32) return {};
  const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r.p));
  return {v, v + xcb_get_property_value_length(r.p) / 4};
}

std::string ReadLink(const std::string& path) {
  std::string out(4096, '\0');
  const ssize_t n = readlink(path.c_str(), out.data(), out.size());
  if (n <= 0) return {};
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string FirstArgument(const std::string& cmdlinePath) {
  std::ifstream in(cmdlinePath, std::ios::binary);
  std::string arg;
  std::getline(in, arg, '\0');
  return arg;
}

// One connection to the X server, used only on the probe's thread.
class Screen {
 public:
  ~Screen() {
    if (info_) XFree(info_);
    if (dpy_) {
      XCloseDisplay(dpy_);
      Quiet(dpy_, false);
    }
  }

  bool Open(const std::string& name) {
    dpy_ = XOpenDisplay(name.empty() ? nullptr : name.c_str());
    if (!dpy_) return false;
    // A server that goes away must not end the program: this connection just stops.
    Quiet(dpy_, true);
    XSetIOErrorExitHandler(
        dpy_, [](Display*, void*) {}, nullptr);
    c_ = XGetXCBConnection(dpy_);
    const int screen = DefaultScreen(dpy_);
    root_ = static_cast<xcb_window_t>(RootWindow(dpy_, screen));
    size_ = {DisplayWidth(dpy_, screen), DisplayHeight(dpy_, screen)};
    InternAtoms();
    XSelectInput(dpy_, root_, SubstructureNotifyMask | PropertyChangeMask);
    int errorBase = 0;
    if (XScreenSaverQueryExtension(dpy_, &saverEventBase_, &errorBase)) {
      hasServerSaver_ = true;
      info_ = XScreenSaverAllocInfo();
      XScreenSaverSelectInput(dpy_, root_, ScreenSaverNotifyMask);
    }
    XFlush(dpy_);
    return !Broken();
  }

  int Fd() const { return ConnectionNumber(dpy_); }
  bool Broken() const { return xcb_connection_has_error(c_) != 0; }

  // Reads every waiting event; true when one of them may change the answer.
  bool TakeEvents() {
    bool relevant = false;
    while (!Broken() && XPending(dpy_) > 0) {
      XEvent e;
      XNextEvent(dpy_, &e);
      switch (e.type) {
        case CreateNotify:
        case DestroyNotify:
        case MapNotify:
        case UnmapNotify:
        case ReparentNotify:
        case ConfigureNotify:
          relevant = true;
          break;
        case PropertyNotify:
          if (e.xproperty.atom == activeWindow_ || e.xproperty.atom == xssStatus_) relevant = true;
          break;
        default:
          if (hasServerSaver_ && e.type == saverEventBase_ + ScreenSaverNotify) relevant = true;
      }
    }
    return relevant;
  }

  ScreenSnapshot Look() {
    ScreenSnapshot s;
    // The screen's size as it is now: a monitor plugged in or a resolution changed resizes it.
    auto root = Get<xcb_get_geometry_reply_t, xcb_get_geometry_cookie_t, xcb_get_geometry_reply>(
        c_, xcb_get_geometry(c_, root_));
    if (root) size_ = {root->width, root->height};
    s.screen = size_;
    if (hasServerSaver_ && XScreenSaverQueryInfo(dpy_, root_, info_))
      s.serverSaverOn = info_->state == ScreenSaverOn;
    const bool xssBlanking = XscreensaverStatusBlanking();
    LookAtWindows(s, xssBlanking);
    LookAtActiveWindow(s);
    return s;
  }

 private:
  void InternAtoms() {
    const char* names[] = {"WM_STATE",
                           "_NET_WM_STATE",
                           "_NET_WM_STATE_ABOVE",
                           "_NET_WM_STATE_HIDDEN",
                           "_NET_ACTIVE_WINDOW",
                           "_NET_WM_PID",
                           "_SCREENSAVER_STATUS",
                           "_SCREENSAVER_VERSION",
                           "BLANK",
                           "LOCK"};
    xcb_atom_t* out[] = {&wmState_,  &netWmState_, &above_,      &hidden_, &activeWindow_,
                         &netWmPid_, &xssStatus_,  &xssVersion_, &blank_,  &lock_};
    xcb_intern_atom_cookie_t cookies[std::size(names)];
    for (size_t i = 0; i < std::size(names); ++i)
      cookies[i] = xcb_intern_atom(c_, 0, static_cast<uint16_t>(std::strlen(names[i])), names[i]);
    for (size_t i = 0; i < std::size(names); ++i) {
      auto r = Get<xcb_intern_atom_reply_t, xcb_intern_atom_cookie_t, xcb_intern_atom_reply>(
          c_, cookies[i]);
      *out[i] = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
  }

  xcb_get_property_cookie_t AskProperty(xcb_window_t w, xcb_atom_t atom, uint32_t words = 64) {
    return xcb_get_property(c_, 0, w, atom, XCB_ATOM_ANY, 0, words);
  }

  // xscreensaver keeps its state on the root window: the first word is BLANK or LOCK while
  // it blanks the screen, 0 otherwise.
  bool XscreensaverStatusBlanking() {
    const auto words = Words(GetProperty(c_, AskProperty(root_, xssStatus_, 3)));
    return !words.empty() && words[0] != 0 && (words[0] == blank_ || words[0] == lock_);
  }

  std::vector<xcb_window_t> Children(xcb_query_tree_cookie_t cookie) {
    auto r = Get<xcb_query_tree_reply_t, xcb_query_tree_cookie_t, xcb_query_tree_reply>(c_, cookie);
    if (!r) return {};
    const xcb_window_t* first = xcb_query_tree_children(r.p);
    return {first, first + xcb_query_tree_children_length(r.p)};
  }

  // The windows on the screen (the top-level ones, the windows inside them, and one level
  // deeper where a window manager wraps its clients twice), each level's requests sent
  // together so that a look costs a few round trips however many windows there are.
  void LookAtWindows(ScreenSnapshot& s, bool xssBlanking) {
    struct Found {
      xcb_window_t window;
      int depth;
    };
    std::vector<Found> level;
    for (xcb_window_t w : Children(xcb_query_tree(c_, root_))) level.push_back({w, 1});
    bool xssWindow = false;
    for (int depth = 1; depth <= 3 && !level.empty(); ++depth) {
      std::vector<xcb_get_property_cookie_t> classes, versions;
      std::vector<xcb_query_tree_cookie_t> trees;
      for (const Found& f : level) {
        classes.push_back(AskProperty(f.window, XCB_ATOM_WM_CLASS));
        if (xssBlanking && depth == 1) versions.push_back(AskProperty(f.window, xssVersion_, 1));
        if (depth < 3) trees.push_back(xcb_query_tree(c_, f.window));
      }
      std::vector<Found> next;
      for (size_t i = 0; i < level.size(); ++i) {
        const PropertyReply classReply = GetProperty(c_, classes[i]);
        const std::string_view wmClass = Bytes(classReply);  // lives as long as the reply
        if (IsSaverClass(wmClass)) s.saverClassWindows.push_back(Describe(level[i].window, depth));
        if (!versions.empty()) {
          auto v = GetProperty(c_, versions[i]);
          if (v && v->type != XCB_ATOM_NONE) xssWindow = true;
        }
        if (depth < 3) {
          std::vector<xcb_window_t> inner = Children(trees[i]);
          // Below the second level only what a window manager's wrapper holds is followed.
          if (depth == 2 && !wmClass.empty()) continue;
          for (xcb_window_t w : inner) next.push_back({w, depth + 1});
        }
      }
      level = std::move(next);
    }
    s.xscreensaverActive = xssBlanking && xssWindow;
  }

  // A window's attributes as the candidate tests see them. A window counts as having a parent
  // when it is owned by another (transient), or lies inside another window without being a
  // client that a window manager put into its frame (WM_STATE marks those).
  SaverWindow Describe(xcb_window_t w, int depth) {
    const auto attrCookie = xcb_get_window_attributes(c_, w);
    const auto geomCookie = xcb_get_geometry(c_, w);
    const auto posCookie = xcb_translate_coordinates(c_, w, root_, 0, 0);
    const auto stateCookie = AskProperty(w, wmState_, 2);
    const auto netStateCookie = AskProperty(w, netWmState_);
    const auto transientCookie = AskProperty(w, XCB_ATOM_WM_TRANSIENT_FOR, 1);
    auto attr = Get<xcb_get_window_attributes_reply_t, xcb_get_window_attributes_cookie_t,
                    xcb_get_window_attributes_reply>(c_, attrCookie);
    auto geom = Get<xcb_get_geometry_reply_t, xcb_get_geometry_cookie_t, xcb_get_geometry_reply>(
        c_, geomCookie);
    auto pos = Get<xcb_translate_coordinates_reply_t, xcb_translate_coordinates_cookie_t,
                   xcb_translate_coordinates_reply>(c_, posCookie);
    const auto wmState = Words(GetProperty(c_, stateCookie));
    const auto netState = Words(GetProperty(c_, netStateCookie));
    const auto transient = Words(GetProperty(c_, transientCookie));

    SaverWindow out;
    if (!attr || !geom || !pos) return out;  // gone meanwhile: not a valid window
    out.valid = true;
    const bool managed = !wmState.empty();
    out.hasParent = (!transient.empty() && transient[0] != 0) || (depth > 1 && !managed);
    out.topmost = attr->override_redirect != 0;
    out.visible = attr->map_state == XCB_MAP_STATE_VIEWABLE;
    out.minimized = managed && wmState[0] == 3;  // IconicState
    for (uint32_t atom : netState) {
      if (atom == above_) out.topmost = true;
      if (atom == hidden_) out.minimized = true;
    }
    const int border = geom->border_width;
    out.left = pos->dst_x - border;
    out.top = pos->dst_y - border;
    out.right = pos->dst_x + geom->width + border;
    out.bottom = pos->dst_y + geom->height + border;
    return out;
  }

  void LookAtActiveWindow(ScreenSnapshot& s) {
    const auto active = Words(GetProperty(c_, AskProperty(root_, activeWindow_, 1)));
    if (active.empty() || active[0] == 0) return;
    const xcb_window_t w = active[0];
    const auto treeCookie = xcb_query_tree(c_, w);
    const auto pidCookie = AskProperty(w, netWmPid_, 1);
    const auto machineCookie = AskProperty(w, XCB_ATOM_WM_CLIENT_MACHINE);
    auto tree =
        Get<xcb_query_tree_reply_t, xcb_query_tree_cookie_t, xcb_query_tree_reply>(c_, treeCookie);
    const auto pid = Words(GetProperty(c_, pidCookie));
    const std::string machine(Bytes(GetProperty(c_, machineCookie)));
    if (!tree) return;
    s.hasActive = true;
    s.active = Describe(w, tree->parent == root_ ? 1 : 2);
    if (pid.empty() || pid[0] == 0) return;
    char host[256] = {};
    if (!machine.empty() && (gethostname(host, sizeof host - 1) != 0 || machine != host)) return;
    const std::string proc = "/proc/" + std::to_string(pid[0]);
    for (std::string program : {ReadLink(proc + "/exe"), FirstArgument(proc + "/cmdline")})
      if (!program.empty()) s.activePrograms.push_back(std::move(program));
  }

  Display* dpy_ = nullptr;
  xcb_connection_t* c_ = nullptr;
  xcb_window_t root_ = 0;
  ScreenSize size_;
  bool hasServerSaver_ = false;
  int saverEventBase_ = 0;
  XScreenSaverInfo* info_ = nullptr;
  xcb_atom_t wmState_ = 0, netWmState_ = 0, above_ = 0, hidden_ = 0, activeWindow_ = 0,
             netWmPid_ = 0, xssStatus_ = 0, xssVersion_ = 0, blank_ = 0, lock_ = 0;
};

void Watch(const std::shared_ptr<X11SaverProbe::Shared>& shared, const std::string& display,
           const X11SaverProbe::Judge& judge, const X11SaverProbe::Listener& listener) {
  Screen screen;
  if (!screen.Open(display)) return;
  bool changed = true;  // look once at the start
  SteadyClock::time_point lastLook = SteadyClock::now() - kMinLookGap;
  while (!shared->stop.load() && !screen.Broken()) {
    // Also takes the events that arrived with the replies of the last look.
    if (screen.TakeEvents()) changed = true;
    int timeoutMs = -1;
    if (changed) {
      const auto wait = lastLook + kMinLookGap - SteadyClock::now();
      if (wait <= SteadyClock::duration::zero()) {
        const ScreenSnapshot snapshot = screen.Look();
        lastLook = SteadyClock::now();
        changed = false;
        std::lock_guard lock(shared->calls);
        if (!shared->attached) break;
        const bool running = judge(snapshot);
        shared->running.store(running);
        if (listener) listener(running);
        continue;
      }
      timeoutMs = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(wait).count());
    }
    pollfd fds[2] = {{screen.Fd(), POLLIN, 0}, {shared->wake[0], POLLIN, 0}};
    if (poll(fds, 2, timeoutMs) > 0 && (fds[1].revents & POLLIN)) {
      char buffer[16];
      while (read(shared->wake[0], buffer, sizeof buffer) > 0) {
      }
    }
  }
  // The server went away or the probe is gone: no saver known.
  shared->running.store(false);
  std::lock_guard lock(shared->calls);
  if (shared->attached && listener) listener(false);
}

}  // namespace

X11SaverProbe::X11SaverProbe(std::string display, Judge judge, Listener listener)
    : display_(std::move(display)),
      judge_(std::move(judge)),
      listener_(std::move(listener)),
      shared_(std::make_shared<Shared>()) {
  if (display_.empty())
    if (const char* d = std::getenv("DISPLAY")) display_ = d;
}

X11SaverProbe::~X11SaverProbe() {
  {
    std::lock_guard lock(shared_->calls);
    shared_->attached = false;
  }
  shared_->stop.store(true);
  if (shared_->wake[1] >= 0) {
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = write(shared_->wake[1], &byte, 1);
  }
}

bool X11SaverProbe::Start() {
  if (started_) return true;
  if (display_.empty() || pipe2(shared_->wake, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  try {
    std::thread([shared = shared_, display = display_, judge = judge_, listener = listener_] {
      Watch(shared, display, judge, listener);
    }).detach();
  } catch (const std::system_error&) {
    return false;
  }
  started_ = true;
  return true;
}

bool X11SaverProbe::Running() const {
  return shared_->running.load();
}

}  // namespace chv
