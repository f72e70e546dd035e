/* x-drag-source URI: a small window at the screen's top left, titled
 * "drag source", whose whole area can be dragged (with mouse button 1) and
 * offers URI as a link (text/uri-list) and as text, as a browser's address
 * would. A window test drives the drag with xdotool to drop a link on
 * another window under Xvfb. It prints "dropped" once a drop has taken the
 * data, and ends when its window is closed or it is killed. */
#include <gtk/gtk.h>
#include <stdio.h>

static const char* link_uri;

static void on_data_get(GtkWidget* widget, GdkDragContext* context, GtkSelectionData* data, guint info, guint time,
                        gpointer user_data) {
    (void)widget, (void)context, (void)time, (void)user_data;
    if (info == 0) {
        gchar* uris[] = {(gchar*)link_uri, NULL};
        gtk_selection_data_set_uris(data, uris);
    } else {
        gtk_selection_data_set_text(data, link_uri, -1);
    }
    printf("dropped\n");
    fflush(stdout);
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: x-drag-source URI\n");
        return 2;
    }
    link_uri = argv[1];
    if (!gtk_init_check(NULL, NULL)) {
        fprintf(stderr, "x-drag-source: cannot open the display\n");
        return 1;
    }
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "drag source");
    gtk_window_set_default_size(GTK_WINDOW(window), 100, 60);
    gtk_window_move(GTK_WINDOW(window), 0, 0);
    GtkWidget* area = gtk_event_box_new();
    gtk_container_add(GTK_CONTAINER(area), gtk_label_new("link"));
    gtk_container_add(GTK_CONTAINER(window), area);
    GtkTargetEntry targets[] = {{"text/uri-list", 0, 0}, {"UTF8_STRING", 0, 1}, {"text/plain", 0, 1}};
    gtk_drag_source_set(area, GDK_BUTTON1_MASK, targets, 3, GDK_ACTION_COPY | GDK_ACTION_LINK);
    g_signal_connect(area, "drag-data-get", G_CALLBACK(on_data_get), NULL);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
