/* Watches an X screen for windows that show black: grabs the whole screen every
 * few milliseconds and counts, in each grab, the 16x16 squares that are all
 * black and lie inside a window on the screen. A window put on the screen
 * before it is painted shows as such a block; text and lines never fill a
 * whole square, and the bare desktop (black on a virtual screen) is not
 * counted. Each grab with more than LIMITE such squares is a black frame.
 *
 *   cuadros_negros LIMITE SEGUNDOS [ARCHIVO_FIN]
 *
 * Grabs again 2 ms after each grab ends (a grab of the whole screen takes
 * several). Runs SEGUNDOS seconds, or until ARCHIVO_FIN exists. Prints a line
 * each time the count changes ("ms cuadros x0,y0-x1,y1") and at the end
 * "cuadros_negros: N grabs, M black, most K squares". With
 * CUADROS_NEGROS_CAMBIOS set, the grab of each change is written as
 * cambio-NN.ppm in the current folder, to be looked at. Exits 0; the caller
 * judges the numbers.
 */
#include <xcb/xcb.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>

enum { MAX_VENTANAS = 256, LADO = 16 };

typedef struct {
    xcb_window_t id;
    int x, y, ancho, alto;
} Ventana;

static double ahora_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

static void guarda_ppm(const char* nombre, const uint8_t* p, int ancho, int alto, int paso)
{
    FILE* f = fopen(nombre, "wb");
    if (!f)
        return;
    fprintf(f, "P6\n%d %d\n255\n", ancho, alto);
    for (int y = 0; y < alto; ++y)
        for (int x = 0; x < ancho; ++x) {
            const uint8_t* px = p + (size_t)y * paso + (size_t)x * 4;
            const uint8_t rgb[3] = {px[2], px[1], px[0]};
            fwrite(rgb, 1, 3, f);
        }
    fclose(f);
}

/* The windows on the screen: the root's children that are viewable (with a
 * window manager, the frames it puts around each program window). */
static int ventanas_a_la_vista(xcb_connection_t* c, xcb_window_t raiz, Ventana* v)
{
    xcb_query_tree_reply_t* arbol = xcb_query_tree_reply(c, xcb_query_tree(c, raiz), NULL);
    if (!arbol)
        return 0;
    const int n = xcb_query_tree_children_length(arbol) < MAX_VENTANAS ? xcb_query_tree_children_length(arbol)
                                                                          : MAX_VENTANAS;
    const xcb_window_t* hijos = xcb_query_tree_children(arbol);
    xcb_get_window_attributes_cookie_t atributos[MAX_VENTANAS];
    xcb_get_geometry_cookie_t geometrias[MAX_VENTANAS];
    for (int i = 0; i < n; ++i) {
        atributos[i] = xcb_get_window_attributes(c, hijos[i]);
        geometrias[i] = xcb_get_geometry(c, hijos[i]);
    }
    int k = 0;
    for (int i = 0; i < n; ++i) {
        xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(c, atributos[i], NULL);
        xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, geometrias[i], NULL);
        if (a && g && a->map_state == XCB_MAP_STATE_VIEWABLE) {
            v[k].id = hijos[i];
            v[k].x = g->x;
            v[k].y = g->y;
            v[k].ancho = g->width + 2 * g->border_width;
            v[k].alto = g->height + 2 * g->border_width;
            ++k;
        }
        free(a);
        free(g);
    }
    free(arbol);
    return k;
}

/* Whether the square lies inside a window that was on the screen, where it
 * was, both before and after the grab: a window that went or moved meanwhile
 * may have left the desktop showing in its place. */
static int dentro_de_una_ventana(int tx, int ty, const Ventana* antes, int nantes, const Ventana* despues,
                                 int ndespues)
{
    for (int i = 0; i < nantes; ++i) {
        const Ventana* a = &antes[i];
        if (tx < a->x || ty < a->y || tx + LADO > a->x + a->ancho || ty + LADO > a->y + a->alto)
            continue;
        for (int j = 0; j < ndespues; ++j)
            if (memcmp(a, &despues[j], sizeof *a) == 0)
                return 1;
    }
    return 0;
}

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "uso: cuadros_negros LIMITE SEGUNDOS [ARCHIVO_FIN]\n");
        return 2;
    }
    const int limite = atoi(argv[1]);
    const double duracion = atof(argv[2]) * 1000.0;
    const char* fin = argc > 3 ? argv[3] : NULL;
    const int guarda_cambios = getenv("CUADROS_NEGROS_CAMBIOS") != NULL;

    xcb_connection_t* c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) {
        fprintf(stderr, "cuadros_negros: no display\n");
        return 2;
    }
    xcb_screen_t* pantalla = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const int ancho = pantalla->width_in_pixels, alto = pantalla->height_in_pixels;

    static Ventana antes[MAX_VENTANAS], despues[MAX_VENTANAS];
    const double inicio = ahora_ms();
    long capturas = 0, negras = 0;
    int ultimo = -1, maximo = 0, cambios = 0;
    struct stat st;
    while (ahora_ms() - inicio < duracion && !(fin && stat(fin, &st) == 0)) {
        const int nantes = ventanas_a_la_vista(c, pantalla->root, antes);
        xcb_get_image_reply_t* r = xcb_get_image_reply(
            c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pantalla->root, 0, 0, ancho, alto, ~0u), NULL);
        if (!r)
            break;
        const int ndespues = ventanas_a_la_vista(c, pantalla->root, despues);
        const uint8_t* p = xcb_get_image_data(r);
        const int paso = xcb_get_image_data_length(r) / alto;
        int cuadros = 0, x0 = ancho, y0 = alto, x1 = -1, y1 = -1;
        for (int ty = 0; ty + LADO <= alto; ty += LADO)
            for (int tx = 0; tx + LADO <= ancho; tx += LADO) {
                int todo = 1;
                for (int y = ty; y < ty + LADO && todo; ++y) {
                    const uint32_t* fila = (const uint32_t*)(p + (size_t)y * paso) + tx;
                    for (int x = 0; x < LADO; ++x)
                        if (fila[x] & 0xffffff) {
                            todo = 0;
                            break;
                        }
                }
                if (todo && dentro_de_una_ventana(tx, ty, antes, nantes, despues, ndespues)) {
                    ++cuadros;
                    if (tx < x0) x0 = tx;
                    if (ty < y0) y0 = ty;
                    if (tx + LADO > x1) x1 = tx + LADO;
                    if (ty + LADO > y1) y1 = ty + LADO;
                }
            }
        ++capturas;
        if (cuadros > limite)
            ++negras;
        if (cuadros > maximo)
            maximo = cuadros;
        if (cuadros != ultimo) {
            if (guarda_cambios && cambios < 60) {
                char nombre[64];
                snprintf(nombre, sizeof nombre, "cambio-%02d.ppm", cambios++);
                guarda_ppm(nombre, p, ancho, alto, paso);
            }
            if (cuadros)
                printf("%8.0f %d %d,%d-%d,%d\n", ahora_ms() - inicio, cuadros, x0, y0, x1, y1);
            else
                printf("%8.0f 0\n", ahora_ms() - inicio);
            fflush(stdout);
            ultimo = cuadros;
        }
        free(r);
        /* A pause between grabs leaves the X server to the program watched. */
        const struct timespec pausa = {0, 2 * 1000 * 1000};
        nanosleep(&pausa, NULL);
    }
    printf("cuadros_negros: %ld grabs, %ld black, most %d squares\n", capturas, negras, maximo);
    xcb_disconnect(c);
    return 0;
}
