/* x-pixel X Y: prints the colour of one pixel of the screen as "R G B"
 * (decimal, 0-255), for tests under Xvfb that read a page's marker. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: x-pixel X Y\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "x-pixel: cannot open the display\n");
        return 1;
    }
    const int x = atoi(argv[1]), y = atoi(argv[2]);
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) {
        fprintf(stderr, "x-pixel: cannot read the screen at %d,%d\n", x, y);
        XCloseDisplay(display);
        return 1;
    }
    XColor colour;
    colour.pixel = XGetPixel(image, 0, 0);
    XQueryColor(display, DefaultColormap(display, DefaultScreen(display)), &colour);
    printf("%d %d %d\n", colour.red >> 8, colour.green >> 8, colour.blue >> 8);
    XDestroyImage(image);
    XCloseDisplay(display);
    return 0;
}
