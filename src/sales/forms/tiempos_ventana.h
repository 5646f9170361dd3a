#pragma once
// The times a cashier feels, written by the sales window itself: with
// PDV_TIEMPOS_VENTANA naming a file, each key the program receives and each
// time one of its windows reaches the screen (its backing store painted and
// flushed) is a line of that file, with the wall and CPU clocks and what the
// sales window shows at that moment. bench/ventana_real_bench.py drives the
// program under a virtual screen and reads these lines. Off unless the
// variable is set: then nothing is watched.

class FrmMvVentas;

namespace ventas_tiempos {

// Starts watching for `ventana` when PDV_TIEMPOS_VENTANA is set; a file that
// cannot be opened is told on the standard error and nothing is watched.
void RegistraTiemposVentana(FrmMvVentas& ventana);

} // namespace ventas_tiempos
