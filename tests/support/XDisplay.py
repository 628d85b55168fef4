"""A virtual X display for driving the real program from a script: Xvfb with openbox on it, the
windows found by their names, the pointer and keys pressed through the XTest extension, and a
picture of the screen kept as PNG for whoever wants to see what happened (tests/support/
program_under_tsan.py). Only libX11 and libXtst, through ctypes: nothing to install.
"""

import ctypes
import os
import select
import struct
import subprocess
import time
import zlib

_x11 = ctypes.CDLL("libX11.so.6")
_xtst = ctypes.CDLL("libXtst.so.6")

_Window = ctypes.c_ulong
_x11.XOpenDisplay.restype = ctypes.c_void_p
_x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
_x11.XDefaultRootWindow.restype = _Window
_x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_x11.XQueryTree.argtypes = [ctypes.c_void_p, _Window, ctypes.POINTER(_Window), ctypes.POINTER(_Window),
                            ctypes.POINTER(ctypes.POINTER(_Window)), ctypes.POINTER(ctypes.c_uint)]
_x11.XFree.argtypes = [ctypes.c_void_p]
_x11.XFlush.argtypes = [ctypes.c_void_p]
_x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
_x11.XInternAtom.restype = ctypes.c_ulong
_x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
_x11.XGetWindowProperty.argtypes = [
    ctypes.c_void_p, _Window, ctypes.c_ulong, ctypes.c_long, ctypes.c_long, ctypes.c_int, ctypes.c_ulong,
    ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
    ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
_x11.XTranslateCoordinates.argtypes = [ctypes.c_void_p, _Window, _Window, ctypes.c_int, ctypes.c_int,
                                       ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                       ctypes.POINTER(_Window)]
_x11.XKeysymToKeycode.restype = ctypes.c_ubyte
_x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_x11.XStringToKeysym.restype = ctypes.c_ulong
_x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
_x11.XSetErrorHandler.restype = ctypes.c_void_p
_x11.XGetImage.restype = ctypes.c_void_p
_x11.XGetImage.argtypes = [ctypes.c_void_p, _Window, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                           ctypes.c_ulong, ctypes.c_int]
_x11.XSendEvent.argtypes = [ctypes.c_void_p, _Window, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
_xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
_xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
_xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]


class _WindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", _Window), ("c_class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


_x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, _Window, ctypes.POINTER(_WindowAttributes)]


class _Image(ctypes.Structure):
    # The leading fields of Xlib's XImage, as far as its own function that frees it.
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong),
                ("obdata", ctypes.c_void_p), ("create_image", ctypes.c_void_p),
                ("destroy_image", ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p))]


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", _Window), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 16)]


# Windows come and go while the tree is read: an error about a window that went is no error here.
_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda display, event: 0)
_x11.XSetErrorHandler(_ERROR_HANDLER)

_CLIENT_MESSAGE = 33
_SUBSTRUCTURE = (1 << 19) | (1 << 20)


class Hang(Exception):
    """An awaited window or state that never came within the hang limit."""


class Window:
    def __init__(self, wid, name, x, y, width, height):
        self.id, self.name, self.x, self.y, self.width, self.height = wid, name, x, y, width, height

    def __repr__(self):
        return "0x%x %r %dx%d+%d+%d" % (self.id, self.name, self.width, self.height, self.x, self.y)


class VirtualDisplay:
    """Xvfb of width x height and openbox on it; ended by close()."""

    def __init__(self, width=1280, height=800, log_dir=None):
        read, write = os.pipe()
        log = open(os.path.join(log_dir, "xvfb.log"), "w") if log_dir else subprocess.DEVNULL
        self._xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "%dx%dx24" % (width, height), "-nolisten", "tcp",
             "+extension", "XTEST"], pass_fds=(write,), stdout=log, stderr=log)
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read], [], [], 60)
            chunk = os.read(read, 16) if ready else b""
            if not chunk:
                self._xvfb.kill()
                raise Hang("Xvfb never said its display number")
            number += chunk
        os.close(read)
        self.name = ":" + number.decode().strip()
        self.width, self.height = width, height
        self._display = _x11.XOpenDisplay(self.name.encode())
        if not self._display:
            raise Hang("cannot open display " + self.name)
        self._root = _x11.XDefaultRootWindow(self._display)
        wm_log = open(os.path.join(log_dir, "openbox.log"), "w") if log_dir else subprocess.DEVNULL
        self._wm = subprocess.Popen(["openbox"], env=dict(os.environ, DISPLAY=self.name), stdout=wm_log,
                                    stderr=wm_log)
        supporting = self._atom("_NET_SUPPORTING_WM_CHECK")
        self.wait_for(lambda: self._property_window(self._root, supporting), "openbox to manage the display")

    def close(self):
        if self._display:
            _x11.XCloseDisplay(self._display)
            self._display = None
        for process in (self._wm, self._xvfb):
            process.terminate()
            try:
                process.wait(30)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()

    # --- waiting ---

    @staticmethod
    def wait_for(condition, what, limit=300.0):
        """Looks at condition until it answers something true (returned); a hang past limit seconds."""
        end = time.monotonic() + limit
        while True:
            answer = condition()
            if answer:
                return answer
            if time.monotonic() > end:
                raise Hang("waited %d s for %s" % (limit, what))
            time.sleep(0.05)

    # --- windows ---

    def _atom(self, name):
        return _x11.XInternAtom(self._display, name.encode(), 0)

    def _property(self, wid, atom, kind):
        actual, fmt, count, after, data = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong(), \
            ctypes.c_void_p()
        if _x11.XGetWindowProperty(self._display, wid, atom, 0, 4096, 0, kind, ctypes.byref(actual),
                                   ctypes.byref(fmt), ctypes.byref(count), ctypes.byref(after),
                                   ctypes.byref(data)) != 0 or not data.value:
            return None
        try:
            if fmt.value == 8:
                return ctypes.string_at(data.value, count.value)
            if fmt.value == 32:
                return list((ctypes.c_ulong * count.value).from_address(data.value))
            return None
        finally:
            _x11.XFree(data)

    def _property_window(self, wid, atom):
        value = self._property(wid, atom, 33)  # XA_WINDOW
        return value[0] if value else None

    def _name(self, wid):
        utf8 = self._property(wid, self._atom("_NET_WM_NAME"), self._atom("UTF8_STRING"))
        if utf8 is not None:
            return utf8.decode("utf-8", "replace")
        plain = self._property(wid, 39, 31)  # WM_NAME, STRING
        return plain.decode("latin-1") if plain is not None else None

    def windows(self):
        """The named, mapped windows, from the bottom up."""
        found = []

        def walk(wid):
            root, parent, children, count = _Window(), _Window(), ctypes.POINTER(_Window)(), ctypes.c_uint()
            if not _x11.XQueryTree(self._display, wid, ctypes.byref(root), ctypes.byref(parent),
                                   ctypes.byref(children), ctypes.byref(count)):
                return
            kids = [children[i] for i in range(count.value)]
            if children:
                _x11.XFree(children)
            for kid in kids:
                name = self._name(kid)
                attributes = _WindowAttributes()
                if name is not None and _x11.XGetWindowAttributes(self._display, kid, ctypes.byref(attributes)) \
                        and attributes.map_state == 2:
                    x, y, child = ctypes.c_int(), ctypes.c_int(), _Window()
                    _x11.XTranslateCoordinates(self._display, kid, self._root, 0, 0, ctypes.byref(x),
                                               ctypes.byref(y), ctypes.byref(child))
                    found.append(Window(kid, name, x.value, y.value, attributes.width, attributes.height))
                walk(kid)

        walk(self._root)
        return found

    def find(self, test):
        """The topmost mapped window whose name passes test, or None."""
        matches = [w for w in self.windows() if test(w.name)]
        return matches[-1] if matches else None

    def wait_window(self, test, what, limit=300.0):
        return self.wait_for(lambda: self.find(test), what, limit)

    def close_window(self, window):
        """Asks the window to close, as its title bar's close button does."""
        event = _ClientMessage()
        event.type = _CLIENT_MESSAGE
        event.window = window.id
        event.message_type = self._atom("_NET_CLOSE_WINDOW")
        event.format = 32
        event.data[0] = 0
        event.data[1] = 2  # a pager or a tool asks, not the application
        _x11.XSendEvent(self._display, self._root, 0, _SUBSTRUCTURE, ctypes.byref(event))
        _x11.XFlush(self._display)

    # --- input ---

    def click(self, x, y):
        _xtst.XTestFakeMotionEvent(self._display, -1, int(x), int(y), 0)
        _xtst.XTestFakeButtonEvent(self._display, 1, 1, 0)
        _xtst.XTestFakeButtonEvent(self._display, 1, 0, 0)
        _x11.XSync(self._display, 0)

    def key(self, name, *modifiers):
        codes = [_x11.XKeysymToKeycode(self._display, _x11.XStringToKeysym(k.encode())) for k in modifiers + (name,)]
        for code in codes:
            _xtst.XTestFakeKeyEvent(self._display, code, 1, 0)
        for code in reversed(codes):
            _xtst.XTestFakeKeyEvent(self._display, code, 0, 0)
        _x11.XSync(self._display, 0)

    # --- pictures ---

    def picture(self):
        """The screen as rows of RGB bytes: (width, height, bytes)."""
        image = _x11.XGetImage(self._display, self._root, 0, 0, self.width, self.height, 0xFFFFFFFF, 2)
        if not image:
            return self.width, self.height, bytes(self.width * self.height * 3)
        view = _Image.from_address(image)
        raw = ctypes.string_at(view.data, view.bytes_per_line * view.height)
        rows = []
        for y in range(view.height):
            line = raw[y * view.bytes_per_line:y * view.bytes_per_line + view.width * 4]
            rgb = bytearray(view.width * 3)
            rgb[0::3], rgb[1::3], rgb[2::3] = line[2::4], line[1::4], line[0::4]
            rows.append(bytes(rgb))
        width, height = view.width, view.height
        view.destroy_image(image)  # Xlib's XDestroyImage, a macro
        return width, height, b"".join(rows)

    def save_picture(self, path):
        width, height, rgb = self.picture()
        rows = b"".join(b"\0" + rgb[y * width * 3:(y + 1) * width * 3] for y in range(height))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                      chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b""))
