"""The few Xlib calls the cases make themselves, through a connection of their own."""

import ctypes
import time

from window_harness.cases import Failure

class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class MapEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("event", ctypes.c_ulong), ("window", ctypes.c_ulong),
                ("override_redirect", ctypes.c_int)]


class MapRequestEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("parent", ctypes.c_ulong), ("window", ctypes.c_ulong)]


class XEvent(ctypes.Union):
    _fields_ = [("client", ClientMessage), ("map", MapEvent), ("map_request", MapRequestEvent),
                ("pad", ctypes.c_long * 24)]


class WindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int),
                ("depth", ctypes.c_int), ("visual", ctypes.c_void_p), ("root", ctypes.c_ulong),
                ("window_class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int),
                ("all_event_masks", ctypes.c_long), ("your_event_mask", ctypes.c_long),
                ("do_not_propagate_mask", ctypes.c_long), ("override_redirect", ctypes.c_int),
                ("screen", ctypes.c_void_p)]


DISPLAY, WINDOW, ATOM = ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong
OUT = ctypes.POINTER
XLIB_CALLS = {  # name: result, arguments
    "XOpenDisplay": (DISPLAY, [ctypes.c_char_p]),
    "XCloseDisplay": (ctypes.c_int, [DISPLAY]),
    "XDefaultRootWindow": (WINDOW, [DISPLAY]),
    "XInternAtom": (ATOM, [DISPLAY, ctypes.c_char_p, ctypes.c_int]),
    "XSendEvent": (ctypes.c_int, [DISPLAY, WINDOW, ctypes.c_int, ctypes.c_long, OUT(XEvent)]),
    "XGetWindowProperty": (ctypes.c_int, [
        DISPLAY, WINDOW, ATOM, ctypes.c_long, ctypes.c_long, ctypes.c_int, ATOM, OUT(ATOM),
        OUT(ctypes.c_int), OUT(ctypes.c_ulong), OUT(ctypes.c_ulong), OUT(ctypes.c_void_p)]),
    "XFree": (ctypes.c_int, [ctypes.c_void_p]),
    "XFlush": (ctypes.c_int, [DISPLAY]),
    "XSync": (ctypes.c_int, [DISPLAY, ctypes.c_int]),
    "XSetInputFocus": (ctypes.c_int, [DISPLAY, WINDOW, ctypes.c_int, ctypes.c_ulong]),
    "XKeycodeToKeysym": (ctypes.c_ulong, [DISPLAY, ctypes.c_ubyte, ctypes.c_int]),
    "XKeysymToString": (ctypes.c_char_p, [ctypes.c_ulong]),
    "XCreateSimpleWindow": (WINDOW, [DISPLAY, WINDOW, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                     ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong,
                                     ctypes.c_ulong]),
    "XCreateWindow": (WINDOW, [DISPLAY, WINDOW, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                               ctypes.c_uint, ctypes.c_uint, ctypes.c_int, ctypes.c_uint,
                               ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p]),
    "XSelectInput": (ctypes.c_int, [DISPLAY, WINDOW, ctypes.c_long]),
    "XMapWindow": (ctypes.c_int, [DISPLAY, WINDOW]),
    "XResizeWindow": (ctypes.c_int, [DISPLAY, WINDOW, ctypes.c_uint, ctypes.c_uint]),
    "XDestroyWindow": (ctypes.c_int, [DISPLAY, WINDOW]),
    "XReparentWindow": (ctypes.c_int, [DISPLAY, WINDOW, WINDOW, ctypes.c_int, ctypes.c_int]),
    "XCheckTypedWindowEvent": (ctypes.c_int, [DISPLAY, WINDOW, ctypes.c_int, OUT(XEvent)]),
    "XGetWindowAttributes": (ctypes.c_int, [DISPLAY, WINDOW, OUT(WindowAttributes)]),
}
KEY_PRESS, CLIENT_MESSAGE, MAP_NOTIFY, MAP_REQUEST = 2, 33, 19, 20
KEY_PRESS_MASK, STRUCTURE_NOTIFY_MASK, SUBSTRUCTURE_NOTIFY_MASK = 1, 1 << 17, 1 << 19
SUBSTRUCTURE_REDIRECT_MASK = 1 << 20
IS_VIEWABLE = 2
KEYCODE_A = 38  # on the X server's own keymap


class X11:
    """A connection of the test's own to an X server."""

    def __init__(self, display_name):
        self.lib = ctypes.CDLL("libX11.so.6")
        for name, (result, arguments) in XLIB_CALLS.items():
            call = getattr(self.lib, name)
            call.restype, call.argtypes = result, arguments
        self.xtest = ctypes.CDLL("libXtst.so.6")
        self.xtest.XTestFakeKeyEvent.argtypes = [DISPLAY, ctypes.c_uint, ctypes.c_int,
                                                 ctypes.c_ulong]
        self.display = self.lib.XOpenDisplay(display_name.encode())
        if not self.display:
            raise Failure("cannot open the test display")

    def atom(self, name):
        return self.lib.XInternAtom(self.display, name.encode(), 0)

    def root(self):
        return self.lib.XDefaultRootWindow(self.display)

    def make(self, x, y, width, height, background=0, events=0):
        """A plain mapped window, as a screensaver makes one."""
        window = self.lib.XCreateSimpleWindow(self.display, self.root(), x, y, width, height, 0,
                                              0, background)
        self.lib.XSelectInput(self.display, window, events)
        self.lib.XMapWindow(self.display, window)
        self.lib.XSync(self.display, 0)
        return window

    def make_input_only(self, x, y, width, height):
        """A mapped window that takes input and shows nothing."""
        input_only = 2
        window = self.lib.XCreateWindow(self.display, self.root(), x, y, width, height, 0, 0,
                                        input_only, None, 0, None)
        self.lib.XMapWindow(self.display, window)
        self.lib.XSync(self.display, 0)
        return window

    def resize(self, window, width, height):
        self.lib.XResizeWindow(self.display, window, width, height)
        self.lib.XSync(self.display, 0)

    def send_delete_window(self, window):
        """What a window manager sends when the user closes a window."""
        event = XEvent()
        event.client.type = CLIENT_MESSAGE
        event.client.window = window
        event.client.message_type = self.atom("WM_PROTOCOLS")
        event.client.format = 32
        event.client.data[0] = self.atom("WM_DELETE_WINDOW")
        self.lib.XSendEvent(self.display, window, 0, 0, ctypes.byref(event))
        self.lib.XFlush(self.display)

    def cardinals(self, window, name):
        """A property of 32-bit items, which Xlib hands out as C longs."""
        kind, item_format = ctypes.c_ulong(), ctypes.c_int()
        count, remaining, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        self.lib.XGetWindowProperty(self.display, window, self.atom(name), 0, 1 << 24, 0, 0,
                                    ctypes.byref(kind), ctypes.byref(item_format),
                                    ctypes.byref(count), ctypes.byref(remaining),
                                    ctypes.byref(data))
        if not data.value:
            return []
        items = list((ctypes.c_ulong * count.value).from_address(data.value))
        self.lib.XFree(data)
        return items if item_format.value == 32 else []

    def managed(self, window):
        """Whether a window manager has taken the window (it gave it a WM_STATE)
        and shows it: until then it may unmap it to put it in a frame of its own,
        and a focus meanwhile fails."""
        attributes = WindowAttributes()
        return bool(self.cardinals(window, "WM_STATE")) and bool(
            self.lib.XGetWindowAttributes(self.display, window, ctypes.byref(attributes))) and \
            attributes.map_state == IS_VIEWABLE

    def focus(self, window):
        self.lib.XSetInputFocus(self.display, window, 2, 0)  # RevertToParent, CurrentTime
        self.lib.XSync(self.display, 0)

    def tap(self, keycode):
        """A press and a release as a keyboard sends them, through XTEST."""
        for pressed in (1, 0):
            self.xtest.XTestFakeKeyEvent(self.display, keycode, pressed, 0)
        self.lib.XSync(self.display, 0)

    def watch_maps(self):
        """From now on, mapped_window() tells of windows mapped on the screen."""
        self.lib.XSelectInput(self.display, self.root(), SUBSTRUCTURE_NOTIFY_MASK)
        self.lib.XSync(self.display, 0)

    def mapped_window(self, seconds):
        """The next window mapped on the screen within the time, as soon as it is, or None."""
        event = self.next_event(self.root(), MAP_NOTIFY, seconds, pause=0.001)
        return event.map.window if event else None

    def redirect_maps(self):
        """From now on, as a window manager, map_request() tells of windows
        asked to be mapped, and the X server maps none of them itself."""
        self.lib.XSelectInput(self.display, self.root(), SUBSTRUCTURE_REDIRECT_MASK)
        self.lib.XSync(self.display, 0)

    def map_request(self, seconds):
        """The next window asked to be mapped within the time, as soon as it is, or None."""
        event = self.next_event(self.root(), MAP_REQUEST, seconds, pause=0.001)
        return event.map_request.window if event else None

    def frame_unshown(self, window):
        """The window mapped in a frame of ours not mapped yet, as a window
        manager holds it while it starts; the frame."""
        attributes = WindowAttributes()
        self.lib.XGetWindowAttributes(self.display, window, ctypes.byref(attributes))
        frame = self.lib.XCreateSimpleWindow(self.display, self.root(), 0, 0, attributes.width,
                                             attributes.height, 0, 0, 0)
        self.lib.XReparentWindow(self.display, window, frame, 0, 0)
        self.lib.XMapWindow(self.display, window)
        self.lib.XSync(self.display, 0)
        return frame

    def show(self, window):
        self.lib.XMapWindow(self.display, window)
        self.lib.XSync(self.display, 0)

    def arrived(self, window, kind, seconds):
        """Whether an event of the kind comes for the window within the time."""
        return self.next_event(window, kind, seconds) is not None

    def next_event(self, window, kind, seconds, pause=0.02):
        """The next event of the kind for the window, as soon as it comes within the time."""
        event = XEvent()
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            self.lib.XSync(self.display, 0)
            if self.lib.XCheckTypedWindowEvent(self.display, window, kind, ctypes.byref(event)):
                return event
            time.sleep(pause)
        return None

    def reaches_a_window(self, keycode):
        """Whether a tap of the keycode reaches a plain window of our own: keys
        the X server acts on itself (XF86Next_VMode ...) reach none."""
        window = self.make(0, 0, 64, 64, events=KEY_PRESS_MASK | STRUCTURE_NOTIFY_MASK)
        try:
            if not self.arrived(window, MAP_NOTIFY, 5):
                raise Failure("the probe window did not appear")
            self.focus(window)
            self.tap(keycode)
            return self.arrived(window, KEY_PRESS, 5)
        finally:
            self.lib.XDestroyWindow(self.display, window)
            self.lib.XSync(self.display, 0)

    def window_manager_maps(self, seconds):
        """Whether the window manager maps a window of ours within the time.
        openbox announces itself before it handles map requests and drops those
        that come in between, leaving such a window unmapped for good (and SDL
        waiting for it): the request is made again until one is handled."""
        window = self.make(0, 0, 64, 64, events=STRUCTURE_NOTIFY_MASK)
        deadline = time.monotonic() + seconds
        try:
            while not self.arrived(window, MAP_NOTIFY, min(0.5, deadline - time.monotonic())):
                if time.monotonic() >= deadline:
                    return False
                self.lib.XMapWindow(self.display, window)
            return True
        finally:
            self.lib.XDestroyWindow(self.display, window)
            self.lib.XSync(self.display, 0)

    def key_name(self, keycode):
        name = self.lib.XKeysymToString(self.lib.XKeycodeToKeysym(self.display, keycode, 0))
        return name.decode() if name else "NoSymbol"

    def close(self):
        self.lib.XCloseDisplay(self.display)
