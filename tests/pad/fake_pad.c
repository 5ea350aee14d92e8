/* A gamepad for machines that have none: a library preloaded into the game
 * (LD_PRELOAD) that answers open, ioctl, read and close of one device path
 * the way the kernel's joystick driver (joydev) answers for /dev/input/jsN.
 * Every other path and descriptor goes through to the C library untouched.
 *
 *   FAKE_PAD_DEVICE   the path it answers for (Allegro's joystick_device)
 *   FAKE_PAD_CONTROL  a FIFO of commands, one a line, read by a thread
 *   FAKE_PAD_START    a command run at load ("plug": there from the start)
 *
 * Commands (a test program it is preloaded into calls fake_pad_command,
 * fake_pad_device and fake_pad_opens directly):
 *   plug [CODES [BUTTONS]]  the pad appears; CODES are the kernel's axis
 *                           codes in order, comma-separated (default
 *                           0,1,2,3,4,5,16,17: two sticks, two triggers and
 *                           the d-pad as ABS_HAT0X/HAT0Y), 11 buttons
 *   plug-v0 [CODES [BUTTONS]]  the same, but speaking the joystick API of
 *                           version 0.x, which the library refuses
 *   unplug                  the pad vanishes: opens fail, and every open
 *                           handle fails its reads and ioctls with ENODEV
 *                           and polls as hung up, as when a pad is pulled
 *   axis N VALUE            axis N moves (-32767..32767)
 *   abs CODE VALUE          the axis with that kernel code moves
 *   button N 0|1            button N is released or pressed
 *
 * Each open handle is a pipe of its own: it starts with the pad's state as
 * JS_EVENT_INIT events and then gets every event, so select and poll work
 * on it as on the device. Built without the sanitizers: the game of the
 * sanitizer build calls into it through its own interceptors. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/input-event-codes.h>
#include <linux/joystick.h>
#include <pthread.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#define MAX_AXES ABS_CNT
#define MAX_BUTTONS 32
#define MAX_FD 1024
#define PAD_NAME "Fake Pad"
#define DEFAULT_CODES "0,1,2,3,4,5,16,17"
#define DEFAULT_BUTTONS 11

static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static char device[512];
static char control[512];
static int present;
static int version_ok; /* 0: JSIOCGVERSION fails, as on the 0.x API */
static int axis_count, button_count;
static unsigned char axis_code[MAX_AXES];
static int axis_value[MAX_AXES];
static int button_value[MAX_BUTTONS];
/* By the handle's descriptor: the write end of its pipe, -1 once gone. */
static int feed[MAX_FD];
static unsigned char is_client[MAX_FD]; /* read without the lock: a quick "not ours" */
static int device_opens;

/* The C library's own functions (or the next preloaded ones), found on
 * first use. ISO C has no cast from a data pointer to a function pointer:
 * the address is copied instead. */
static void *next_fn(void **slot, const char *name) {
  void *fn = __atomic_load_n(slot, __ATOMIC_ACQUIRE);
  if (!fn) {
    fn = dlsym(RTLD_NEXT, name);
    __atomic_store_n(slot, fn, __ATOMIC_RELEASE);
  }
  return fn;
}
typedef int (*open_fn)(const char *, int, ...);
typedef int (*openat_fn)(int, const char *, int, ...);
typedef int (*close_fn)(int);
typedef ssize_t (*read_fn)(int, void *, size_t);
typedef ssize_t (*read_chk_fn)(int, void *, size_t, size_t);
typedef int (*ioctl_fn)(int, unsigned long, ...);
#define NEXT(type, name)                                  \
  static void *name##_slot;                               \
  type real;                                              \
  do {                                                    \
    void *found_ = next_fn(&name##_slot, #name);          \
    memcpy(&real, &found_, sizeof real);                  \
  } while (0)

static int is_device(const char *path) { return device[0] && path && strcmp(path, device) == 0; }

static int ours(int fd) { return fd >= 0 && fd < MAX_FD && __atomic_load_n(&is_client[fd], __ATOMIC_ACQUIRE); }

static unsigned int now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (unsigned int)(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

/* Lock held. A full pipe drops the event, as a full joydev buffer would. */
static void send_to(int fd, unsigned char type, int number, int value) {
  struct js_event e;
  ssize_t done;
  if (feed[fd] < 0) return;
  e.time = now_ms();
  e.value = (short)value;
  e.type = type;
  e.number = (unsigned char)number;
  done = write(feed[fd], &e, sizeof e);
  (void)done;
}

static void send_all(unsigned char type, int number, int value) {
  int fd;
  for (fd = 0; fd < MAX_FD; fd++)
    if (is_client[fd]) send_to(fd, type, number, value);
}

static int fake_open(int flags) {
  int fds[2], i;
  pthread_mutex_lock(&lock);
  device_opens++;
  if (!present) {
    pthread_mutex_unlock(&lock);
    errno = ENOENT;
    return -1;
  }
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
    pthread_mutex_unlock(&lock);
    return -1;
  }
  if (!(flags & O_NONBLOCK)) fcntl(fds[0], F_SETFL, 0);
  if (fds[0] >= MAX_FD) {
    close(fds[0]);
    close(fds[1]);
    pthread_mutex_unlock(&lock);
    errno = EMFILE;
    return -1;
  }
  feed[fds[0]] = fds[1];
  __atomic_store_n(&is_client[fds[0]], 1, __ATOMIC_RELEASE);
  /* What joydev sends a new reader first: every axis, then every button. */
  for (i = 0; i < axis_count; i++) send_to(fds[0], JS_EVENT_AXIS | JS_EVENT_INIT, i, axis_value[i]);
  for (i = 0; i < button_count; i++)
    send_to(fds[0], JS_EVENT_BUTTON | JS_EVENT_INIT, i, button_value[i]);
  pthread_mutex_unlock(&lock);
  return fds[0];
}

/* Lock held. */
static void plug(const char *codes, int buttons, int modern) {
  char list[256];
  char *tok, *save = NULL;
  snprintf(list, sizeof list, "%s", codes ? codes : DEFAULT_CODES);
  axis_count = 0;
  for (tok = strtok_r(list, ",", &save); tok && axis_count < MAX_AXES; tok = strtok_r(NULL, ",", &save))
    axis_code[axis_count++] = (unsigned char)atoi(tok);
  button_count = buttons < 0 ? DEFAULT_BUTTONS : buttons > MAX_BUTTONS ? MAX_BUTTONS : buttons;
  memset(axis_value, 0, sizeof axis_value);
  memset(button_value, 0, sizeof button_value);
  version_ok = modern;
  present = 1;
}

/* Lock held. Handles stay open until their owner closes them, gone. */
static void unplug(void) {
  int fd;
  present = 0;
  for (fd = 0; fd < MAX_FD; fd++) {
    if (is_client[fd] && feed[fd] >= 0) {
      close(feed[fd]);
      feed[fd] = -1;
    }
  }
}

static void move_axis(int n, int value) {
  if (n < 0 || n >= axis_count) return;
  axis_value[n] = value;
  send_all(JS_EVENT_AXIS, n, value);
}

/* One command line; 0 when understood. */
int fake_pad_command(const char *line) {
  char word[16] = "", codes[256] = "";
  int a = 0, b = 0, n, i, rc = 0;
  n = sscanf(line, "%15s %255s %d", word, codes, &b);
  pthread_mutex_lock(&lock);
  if (strcmp(word, "plug") == 0 || strcmp(word, "plug-v0") == 0) {
    plug(n >= 2 ? codes : NULL, n >= 3 ? b : -1, strcmp(word, "plug") == 0);
  } else if (strcmp(word, "unplug") == 0) {
    unplug();
  } else if (n == 3 && sscanf(codes, "%d", &a) == 1 && strcmp(word, "axis") == 0) {
    move_axis(a, b);
  } else if (n == 3 && sscanf(codes, "%d", &a) == 1 && strcmp(word, "abs") == 0) {
    for (i = 0; i < axis_count; i++)
      if (axis_code[i] == a) move_axis(i, b);
  } else if (n == 3 && sscanf(codes, "%d", &a) == 1 && strcmp(word, "button") == 0 && a >= 0 &&
             a < button_count) {
    button_value[a] = b != 0;
    send_all(JS_EVENT_BUTTON, a, button_value[a]);
  } else {
    rc = -1;
  }
  pthread_mutex_unlock(&lock);
  return rc;
}

/* The path it answers for ("" for none). */
const char *fake_pad_device(void) { return device; }

/* How many times the device path was opened, found or not. */
int fake_pad_opens(void) {
  int n;
  pthread_mutex_lock(&lock);
  n = device_opens;
  pthread_mutex_unlock(&lock);
  return n;
}

/* Plain reads, not stdio: a thread blocked in fgets holds its stream's lock,
 * and a C library that locks every stream to flush it at exit (glibc 2.41,
 * Debian 13) would then never let the game end. */
static void *control_loop(void *unused) {
  char line[300];
  size_t used = 0;
  ssize_t got;
  int fd;
  (void)unused;
  /* A writer that closes and another that opens: read on until the FIFO goes. */
  while ((fd = open(control, O_RDONLY | O_CLOEXEC)) >= 0) {
    while ((got = read(fd, line + used, sizeof line - 1 - used)) > 0) {
      char *start = line, *end;
      used += (size_t)got;
      line[used] = '\0';
      while ((end = strchr(start, '\n')) != NULL) {
        *end = '\0';
        fake_pad_command(start);
        start = end + 1;
      }
      used = strlen(start);
      /* A line as long as the buffer is taken in pieces, as fgets would. */
      if (used == sizeof line - 1) {
        fake_pad_command(start);
        used = 0;
      }
      memmove(line, start, used);
    }
    if (used > 0) {
      line[used] = '\0';
      fake_pad_command(line);
      used = 0;
    }
    close(fd);
  }
  return NULL;
}

__attribute__((constructor)) static void start(void) {
  const char *dev = getenv("FAKE_PAD_DEVICE");
  const char *ctl = getenv("FAKE_PAD_CONTROL");
  const char *first = getenv("FAKE_PAD_START");
  if (dev) snprintf(device, sizeof device, "%s", dev);
  if (ctl) snprintf(control, sizeof control, "%s", ctl);
  if (first) fake_pad_command(first);
  /* Programs the game might start answer for nothing and read no FIFO. */
  unsetenv("FAKE_PAD_DEVICE");
  unsetenv("FAKE_PAD_CONTROL");
  unsetenv("FAKE_PAD_START");
  if (control[0]) {
    pthread_t t;
    sigset_t all, was;
    /* The game's signals go to the game's threads. */
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &was);
    if (pthread_create(&t, NULL, control_loop, NULL) == 0) pthread_detach(t);
    pthread_sigmask(SIG_SETMASK, &was, NULL);
  }
}

/* ---- The calls it answers ------------------------------------------------ */

static int open_mode(int flags, va_list ap) {
  return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(ap, int) : 0;
}

int open(const char *path, int flags, ...) {
  va_list ap;
  int mode;
  NEXT(open_fn, open);
  va_start(ap, flags);
  mode = open_mode(flags, ap);
  va_end(ap);
  return is_device(path) ? fake_open(flags) : real(path, flags, mode);
}

int openat(int dir, const char *path, int flags, ...) {
  va_list ap;
  int mode;
  NEXT(openat_fn, openat);
  va_start(ap, flags);
  mode = open_mode(flags, ap);
  va_end(ap);
  return is_device(path) && (path[0] == '/' || dir == AT_FDCWD) ? fake_open(flags)
                                                                 : real(dir, path, flags, mode);
}

/* On 64-bit Linux the C library's open64 is open itself. */
int open64(const char *path, int flags, ...) __attribute__((alias("open")));
int openat64(int dir, const char *path, int flags, ...) __attribute__((alias("openat")));

int close(int fd) {
  NEXT(close_fn, close);
  if (ours(fd)) {
    pthread_mutex_lock(&lock);
    __atomic_store_n(&is_client[fd], 0, __ATOMIC_RELEASE);
    if (feed[fd] >= 0) real(feed[fd]);
    feed[fd] = -1;
    pthread_mutex_unlock(&lock);
  }
  return real(fd);
}

/* A pad that is gone answers ENODEV, whatever is still in its pipe. */
static int gone(int fd) {
  int g;
  pthread_mutex_lock(&lock);
  g = feed[fd] < 0;
  pthread_mutex_unlock(&lock);
  return g;
}

ssize_t read(int fd, void *buf, size_t n) {
  NEXT(read_fn, read);
  if (ours(fd) && gone(fd)) {
    errno = ENODEV;
    return -1;
  }
  return real(fd, buf, n);
}

ssize_t __read_chk(int fd, void *buf, size_t n, size_t buflen) {
  NEXT(read_chk_fn, __read_chk);
  if (ours(fd) && gone(fd)) {
    errno = ENODEV;
    return -1;
  }
  return real(fd, buf, n, buflen);
}

static int fake_ioctl(int fd, unsigned long request, void *arg) {
  size_t size = _IOC_SIZE(request);
  int rc = 0;
  if (gone(fd)) {
    errno = ENODEV;
    return -1;
  }
  pthread_mutex_lock(&lock);
  if (request == JSIOCGVERSION && !version_ok) {
    errno = EINVAL;
    rc = -1;
  } else if (request == JSIOCGVERSION) {
    *(unsigned int *)arg = JS_VERSION;
  } else if (request == JSIOCGAXES) {
    *(unsigned char *)arg = (unsigned char)axis_count;
  } else if (request == JSIOCGBUTTONS) {
    *(unsigned char *)arg = (unsigned char)button_count;
  } else if (request == JSIOCGAXMAP) {
    unsigned char map[ABS_CNT];
    memset(map, 0, sizeof map);
    memcpy(map, axis_code, (size_t)axis_count);
    memcpy(arg, map, size < sizeof map ? size : sizeof map);
  } else if (_IOC_TYPE(request) == 'j' && _IOC_NR(request) == _IOC_NR(JSIOCGNAME(0)) && size > 0) {
    snprintf((char *)arg, size, "%s", PAD_NAME);
    rc = (int)strlen((char *)arg);
  } else {
    errno = EINVAL;
    rc = -1;
  }
  pthread_mutex_unlock(&lock);
  return rc;
}

int ioctl(int fd, unsigned long request, ...) {
  va_list ap;
  void *arg;
  NEXT(ioctl_fn, ioctl);
  va_start(ap, request);
  arg = va_arg(ap, void *);
  va_end(ap);
  return ours(fd) ? fake_ioctl(fd, request, arg) : real(fd, request, arg);
}
