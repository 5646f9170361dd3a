#pragma once
// The save command on the sales window: the sale saves its voucher; the window
// hands it the steps only a screen has and repaints what the save leaves.

#include <functional>

class clsTotales;
namespace ventas { class GrabacionVenta; }

// What the window hands every save before it runs (the program leaves it
// empty; tests use it to give the fiscal printer's answers or the printing).
std::function<void(ventas::GrabacionVenta&)>& PreparaGrabacionVenta();
// The factory of the totals screen the window hands the totals object; empty
// takes the real window. Tests put a scripted screen here.
std::function<void(clsTotales&)>& PreparaTotalesVenta();
