#pragma once
// The bonus-coupon query: the coupon books of a customer (pending invoicing,
// invoiced, or both) from which the cashier picks those a new voucher is made
// from. The statement, the rows and the choice, without the window.

#include "platform/basic/variant.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class DB_Dll;

namespace consultas {

// The pictures of the coupon list, by name; index = position from 1.
const QStringList& EtiquetasImagenesBonos();

// The window's caption for the books asked for.
QString TituloBonos(bool soloPendientes, bool soloFacturadas);
// The coupon type in its stored key form; an empty type is type 1.
QString TipoBonoClave(const QString& idTipoBono);
// The statement listing the books: of one coupon type, pending or invoiced or
// both, of one account (all accounts when it is empty), newest book first.
QString SentenciaBonos(const QString& cuenta, const QString& idTipoBono, bool soloPendientes, bool soloFacturadas);

struct FilaBono {
    QString texto;          // the date the book was loaded
    QStringList subitems;   // book, account, name, first and last coupon, amount
    int imagen = 0;
};
// Reads the books; false when the run was left from the error box.
bool LeeBonos(DB_Dll& db, QString sentencia, const std::function<void(FilaBono&&)>& alFila);

// The chosen books: those ticked, in the list's order, joined by ","; else the
// selected one's; empty when no row is selected.
struct BonoElegible {
    QString idBono;
    bool tildada = false;
};
QString EligeBonos(const std::vector<BonoElegible>& filas, int seleccionada);

} // namespace consultas
