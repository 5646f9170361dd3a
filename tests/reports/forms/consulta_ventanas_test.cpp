// The voucher query window and the bonus-coupon window on the fixture shop,
// worked as a cashier works them: the list, the search, the keys, ticks, the
// header clicks, Aceptar and Cancelar.

#include "reports/consulta_fixture.h"

#include "reports/consulta_bonos.h"
#include "reports/consulta_cptes.h"
#include "reports/forms/frm_cons_comprobantes.h"
#include "reports/forms/frm_consulta_bonos.h"
#include "reports/forms/lista_comprobantes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Sends the key straight to the widget, without going through the window system; if the widget
// ignores it, Qt offers it to its parents. The event loop then runs once so that focus changes and
// other queued work are done before the caller checks them.
void pulsaTecla(QWidget* w, int key)
{
    QKeyEvent p(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &p);
    QApplication::processEvents();
}

// What a cashier could not reach: a control running past the window's inside,
// or columns wider than the list, which hide the last ones behind a sideways scroll.
QStringList cortados(const QDialog& d, const ListaComprobantes& l)
{
    // One entry per problem found, so that a failed comparison with an empty list prints what is
    // cut and by how much.
    QStringList r;
    // Direct children only, because geometry() is relative to the parent: the position of a nested
    // widget could not be compared with the dialog's own rectangle.
    for (const QWidget* w : d.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!d.rect().contains(w->geometry()))
            r << w->objectName();
    int columnas = 0;
    for (int c = 0; c < l.columnCount(); ++c)
        columnas += l.columnWidth(c);
    // The viewport is the room left inside the frame and beside a vertical scroll bar, so it is
    // narrower than the list itself.
    if (columnas > l.viewport()->width())
        r << QStringLiteral("columnas %1 > %2").arg(columnas).arg(l.viewport()->width());
    // The voucher's number and date are read whole: a cut one ("0001000000…")
    // cannot be told from the next.
    for (int c = 0; c < l.columnCount(); ++c) {
        const QString titulo = l.headerItem()->text(c);
        if (titulo != QStringLiteral("COMPROBANTE") && titulo != QStringLiteral("FECHA"))
            continue;
        for (int f = 0; f < l.topLevelItemCount(); ++f) {
            // The width this cell would need to be drawn in full, compared with the width its
            // column really has.
            const int hace = l.sizeHintForIndex(l.model()->index(f, c)).width();
            if (hace > l.columnWidth(c)) {
                r << QStringLiteral("%1 \"%2\" %3 > %4").arg(titulo, l.topLevelItem(f)->text(c)).arg(hace).arg(l.columnWidth(c));
                // One cut cell is enough to report the column; going on would repeat the message
                // for the remaining rows.
                break;
            }
        }
    }
    return r;
}

// Reads the rows in the order shown, and only those already loaded into the list, which matters
// when a long result is read in parts.
QStringList columna(const ListaComprobantes& l, int c)
{
    QStringList r;
    for (int i = 0; i < l.topLevelItemCount(); ++i)
        r << l.topLevelItem(i)->text(c);
    return r;
}

class ConsultaVentanas : public consultatest_reports::ConsultaFixture {
protected:
    // Shows the window for `tc`/`filtro`; `trabajo` plays the cashier on it.
    void abre(FrmConsComprobantes& f, const QString& tc, const QString& filtro,
              std::function<int(FrmConsComprobantes&)> trabajo)
    {
        f.TC = tc;
        f.filtro = filtro;
        // Emptied before opening, so that a number found afterwards can only come from this run of
        // the window.
        f.NroComprobante.clear();
        // Has to be registered before MostrarModal, which opens the window and gives the handler
        // its turn. The value returned by trabajo stands for the dialog's result.
        dialogos().onModal<FrmConsComprobantes>([&, trabajo](FrmConsComprobantes& d) {
            d.show();
            // Lets layout and focus settle after show(), since the tests check column widths and
            // the focused control at once.
            QApplication::processEvents();
            return trabajo(d);
        });
        f.MostrarModal();
        dialogos().verify();
    }
};

TEST_F(ConsultaVentanas, InvoicesOfAnAccountNarrowedByNumberAndPickedWithEnter)
{
    FrmConsComprobantes f;
    abre(f, QStringLiteral("FC"), QStringLiteral(" CUENTA = '1103010'"), [](FrmConsComprobantes& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Consulta de Comprobantes"));
        // Newest first: 0002 comes before 0001.
        EXPECT_EQ(columna(*d.ListView1, 1), (QStringList{QStringLiteral("000100000002A"), QStringLiteral("000100000001A")}));
        EXPECT_EQ(d.ListView1->headerItem()->text(2), QStringLiteral("ID"));
        EXPECT_TRUE(d.ListView1->hasFocus());
        // Enter in the name box moves on to the number box, and from there to Buscar.
        d.TxtNombre->setFocus();
        pulsaTecla(d.TxtNombre, Qt::Key_Return);
        EXPECT_TRUE(d.TxtNumero->hasFocus());
        // Enter only moved the focus; the list is still the one from opening, so no search has run
        // yet.
        EXPECT_EQ(d.ListView1->topLevelItemCount(), 2);
        // Just the eight digits of the number, without branch or letter: the middle part of
        // 000100000001A.
        d.TxtNumero->setText(QStringLiteral("00000001"));
        pulsaTecla(d.TxtNumero, Qt::Key_Return);
        EXPECT_TRUE(d.CmdBuscar->hasFocus());
        pulsaTecla(d.CmdBuscar, Qt::Key_Return);
        EXPECT_EQ(columna(*d.ListView1, 1), QStringList{QStringLiteral("000100000001A")});
        EXPECT_EQ(d.ListView1->topLevelItem(0)->text(0), QStringLiteral("10/03/2026 10:11:12"));
        // The row is made current by hand here; the next tests cover Enter without this step.
        d.ListView1->setCurrentItem(d.ListView1->topLevelItem(0));
        d.ListView1->setFocus();
        pulsaTecla(d.ListView1, Qt::Key_Return);
        return d.result();
    });
    EXPECT_EQ(f.NroComprobante, QStringLiteral("000100000001A"));
    // The complement comes back with the number, since the caller needs both to name the voucher.
    EXPECT_EQ(f.IdComplemento, QStringLiteral("0"));
    EXPECT_EQ(f.TC, QStringLiteral("FC"));
}

// Buscar, then Enter at once: the voucher found is taken, not an empty choice.
TEST_F(ConsultaVentanas, EnterRightAfterBuscarTakesTheVoucherFound)
{
    FrmConsComprobantes f;
    abre(f, QStringLiteral("FC"), QStringLiteral(" CUENTA = '1103010'"), [](FrmConsComprobantes& d) {
        d.TxtNumero->setFocus();
        d.TxtNumero->setText(QStringLiteral("00000001"));
        pulsaTecla(d.TxtNumero, Qt::Key_Return);
        EXPECT_TRUE(d.CmdBuscar->hasFocus());
        pulsaTecla(d.CmdBuscar, Qt::Key_Return);
        EXPECT_EQ(columna(*d.ListView1, 1), QStringList{QStringLiteral("000100000001A")});
        // focusWidget() is null when the application has no active window, as can happen without a
        // real screen; the list then receives the key.
        QWidget* foco = QApplication::focusWidget() ? QApplication::focusWidget() : d.ListView1;
        pulsaTecla(foco, Qt::Key_Return);
        return d.result();
    });
    EXPECT_EQ(f.NroComprobante, QStringLiteral("000100000001A"));
}

// Enter pressed as the list opens, nothing else touched: the row the cursor
// stands on, the first, is the one shown selected and the one taken; an
// empty list takes nothing.
TEST_F(ConsultaVentanas, EnterAsTheListOpensTakesTheRowItStandsOn)
{
    // Set before the window opens because the first case asks for pending delivery notes, as the
    // later test on pending notes also does.
    configura(QStringLiteral("UsaRemitoContado"), QStringLiteral("SI"));
    // An empty tomado means that the filter finds nothing and that Enter must leave the number
    // empty.
    struct Caso {
        const char* tc;
        const char* filtro;
        const char* tomado;
    };
    for (const Caso& c : {Caso{"RM/PENDIENTES", " CUENTA = '1103010'", "000100000012R"},
                          Caso{"FC", " CUENTA = '1103010'", "000100000002A"}, Caso{"PR", "", "000100000030X"},
                          Caso{"FC", " CUENTA = '9999999'", ""}}) {
        SCOPED_TRACE(std::string(c.tc) + c.filtro);
        FrmConsComprobantes f;
        abre(f, QString::fromLatin1(c.tc), QString::fromLatin1(c.filtro), [&c](FrmConsComprobantes& d) {
            ListaComprobantes& l = *d.ListView1;
            EXPECT_TRUE(l.hasFocus());
            if (*c.tomado) {
                // Current and selected are separate states in a Qt tree: the current row is where
                // the cursor stands, the selected one is what is highlighted. Both must be the
                // first row, or the cashier would see one choice and get another.
                EXPECT_EQ(l.currentItem(), l.topLevelItem(0));
                EXPECT_EQ(l.selectedItems(), QList<QTreeWidgetItem*>{l.topLevelItem(0)});
            } else {
                EXPECT_TRUE(l.selectedItems().isEmpty());
            }
            // The key goes to whatever has the focus at that moment, as it would for the cashier,
            // and not to the list by force.
            pulsaTecla(QApplication::focusWidget() ? QApplication::focusWidget() : &l, Qt::Key_Return);
            return d.result();
        });
        EXPECT_EQ(f.NroComprobante, QString::fromLatin1(c.tomado));
    }
}

TEST_F(ConsultaVentanas, EveryControlAndColumnIsInsideTheWindowForEachKindOfList)
{
    // The kinds differ in their columns and titles, so the widths have to be checked for each of
    // them.
    for (const char* tc : {"FC", "RM/PENDIENTES", "PR", "FCC", "OC", "T3", "RM-T", "NCPE"}) {
        SCOPED_TRACE(tc);
        FrmConsComprobantes f;
        abre(f, QString::fromLatin1(tc), QString(), [tc](FrmConsComprobantes& d) {
            // Without rows the check of numbers and dates in cortados would have nothing to
            // measure and would pass for free, so at least this kind must bring some.
            if (QString::fromLatin1(tc) == QStringLiteral("FC"))
                EXPECT_GT(d.ListView1->topLevelItemCount(), 0);
            EXPECT_EQ(cortados(d, *d.ListView1), QStringList());
            d.CmdCancelar->click();
            return d.result();
        });
    }
}

TEST_F(ConsultaVentanas, CancelarLeavesTheCallersValues)
{
    FrmConsComprobantes f;
    abre(f, QStringLiteral("FC"), QString(), [](FrmConsComprobantes& d) {
        // A row is chosen first, so that the empty values below are due to Cancelar and not to a
        // missing selection.
        d.ListView1->setCurrentItem(d.ListView1->topLevelItem(0));
        d.CmdCancelar->click();
        return d.result();
    });
    EXPECT_TRUE(f.NroComprobante.isEmpty());
    EXPECT_TRUE(f.IdComplemento.isEmpty());
}

// A search keeps the kind the caller asked for: pending delivery notes stay
// the only ones listed, and the choice reads the base type.
TEST_F(ConsultaVentanas, ASearchStillListsPendingDeliveryNotesOnly)
{
    configura(QStringLiteral("UsaRemitoContado"), QStringLiteral("SI"));
    FrmConsComprobantes f;
    abre(f, QStringLiteral("RM/PENDIENTES"), QStringLiteral(" CUENTA = '1103010'"), [](FrmConsComprobantes& d) {
        const QStringList pendientes{QStringLiteral("000100000012R"), QStringLiteral("000100000010R")};
        EXPECT_EQ(columna(*d.ListView1, 1), pendientes);
        // The search boxes are empty, so the same two notes must come back. A search that fell
        // back to the plain RM type could bring others.
        d.CmdBuscar->click();
        EXPECT_EQ(columna(*d.ListView1, 1), pendientes);
        EXPECT_TRUE(d.ultimaSentencia().contains(QStringLiteral("V_RemitosPendientes")));
        d.ListView1->setCurrentItem(d.ListView1->topLevelItem(1));
        d.CmdAceptar->click();
        return d.result();
    });
    // The part after the slash only steers the query; the caller gets the bare type, which is what
    // the voucher is stored under.
    EXPECT_EQ(f.TC, QStringLiteral("RM"));
    EXPECT_EQ(f.NroComprobante, QStringLiteral("000100000010R"));
    // The list of pending notes gives no complement, unlike invoices, which return 0.
    EXPECT_EQ(f.IdComplemento, QString());
}

TEST_F(ConsultaVentanas, HeaderClicksReverseTheOrderWhicheverColumn)
{
    FrmConsComprobantes f;
    abre(f, QStringLiteral("FC"), QString(), [](FrmConsComprobantes& d) {
        ListaComprobantes& l = *d.ListView1;
        // The list opens newest first, so an ascending result after the first click proves that
        // the click sorted it.
        const QStringList asc{QStringLiteral("000100000001A"), QStringLiteral("000100000002A"), QStringLiteral("000100000003A"),
                              QStringLiteral("000100000004A"), QStringLiteral("000100000005A")};
        QStringList desc = asc;
        std::reverse(desc.begin(), desc.end());
        l.ColumnClick(1);
        EXPECT_EQ(columna(l, 1), asc);
        l.ColumnClick(1);
        EXPECT_EQ(columna(l, 1), desc);
        l.ColumnClick(1);
        EXPECT_EQ(columna(l, 1), asc);
        // Another header sorts in the order opposite to the last one.
        l.ColumnClick(3);
        EXPECT_EQ(l.orden(), consultas::Orden::Descendente);
        d.CmdBuscar->click();   // new rows keep the order
        EXPECT_EQ(columna(l, 3).first(), QStringLiteral("KIOSCO"));
        d.CmdCancelar->click();
        return d.result();
    });
}

TEST_F(ConsultaVentanas, PurchaseOrdersAreTickedAndHandedBackTogether)
{
    // A second order beside the one the fixture already holds, so that there are two to tick.
    compra("OC", "000200000007X", "2001", 1, 0, "NULL");
    FrmConsComprobantes f;
    abre(f, QStringLiteral("OC"), QString(), [](FrmConsComprobantes& d) {
        ListaComprobantes& l = *d.ListView1;
        EXPECT_TRUE(l.checkBoxes());
        EXPECT_EQ(l.topLevelItemCount(), 2);
        l.topLevelItem(0)->setCheckState(0, Qt::Checked);
        l.topLevelItem(1)->setCheckState(0, Qt::Checked);
        // The current row plays no part once there are ticks: both orders are returned, not just
        // this one.
        l.setCurrentItem(l.topLevelItem(1));
        d.CmdAceptar->click();
        return d.result();
    });
    // The numbers are joined with commas in list order, while the complement remains a single
    // value for the whole choice.
    EXPECT_EQ(f.NroComprobante, QStringLiteral("000200000007X,000200000003X"));
    EXPECT_EQ(f.IdComplemento, QStringLiteral("0"));
}

class ConsultaBonosVentana : public consultatest_reports::ConsultaFixture {
protected:
    ConsultaBonosVentana()
    {
        // Five books, each different in one respect: 11 is live, 12 voided, 13 has no voided mark,
        // 14 is already on an invoice and 15 belongs to another account. The pending list of
        // 1103010 must therefore be 13, 12 and 11.
        bono(11, "1103010", "NULL", "NULL", "0");
        bono(12, "1103010", "NULL", "NULL", "1");
        bono(13, "1103010", "NULL", "NULL", "NULL");
        bono(14, "1103010", "'FC'", "'000100000001A'", "0");
        bono(15, "1103011", "NULL", "NULL", "0");
    }
    // tc, cpte and anulado go into the statement as given, so the caller writes NULL or adds the
    // quotes itself; cuenta is quoted here. The range follows from the id: book 11 runs from 1100
    // to 1149.
    void bono(int id, const char* cuenta, const char* tc, const char* cpte, const char* anulado)
    {
        ejecuta(QStringLiteral("INSERT INTO V_MV_BONOS (IDBONO, IDTIPOBONO, DESDE, HASTA, FECHACARGA, TOTAL, CUENTA, "
                               "DESCRIPCIONCUENTA, ANULADO, TC, IDCOMPROBANTE) VALUES (%1, '   1', %2, %3, '01/03/2026', "
                               "500, '%4', 'ALMACEN SUR', %5, %6, %7)")
                    .arg(id)
                    .arg(id * 100)
                    .arg(id * 100 + 49)
                    .arg(QLatin1String(cuenta), QLatin1String(anulado), QLatin1String(tc), QLatin1String(cpte)));
    }
    QString elige(const QString& tipo, std::function<int(frmConsultaBONOS&)> trabajo, QString* sentencia = nullptr)
    {
        frmConsultaBONOS f;
        // Account and pending flag are fixed for these tests; only the book type varies. An empty
        // tipo shows what the window does when the caller names none.
        f.IN_Cuenta = QStringLiteral("1103010");
        f.IN_idTipoBONO = tipo;
        f.IN_SoloChequerasPendientes = true;
        dialogos().onModal<frmConsultaBONOS>([&](frmConsultaBONOS& d) {
            d.show();
            QApplication::processEvents();
            return trabajo(d);
        });
        f.MostrarModal();
        // Read after the window has closed and only if the caller passed a place for it; nullptr
        // skips it.
        if (sentencia)
            *sentencia = f.ultimaSentencia();
        return f.OUT_NroComprobante;
    }
};

TEST_F(ConsultaBonosVentana, PendingBooksOfTheAccountAreListedAndTicked)
{
    QString sentencia;
    const QString r = elige(QString(), [](frmConsultaBONOS& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Consulta de Chequeras de Bonos Pendientes de Facturar"));
        ListaComprobantes& l = *d.ListView1;
        EXPECT_EQ(columna(l, 1), (QStringList{QStringLiteral("13"), QStringLiteral("12"), QStringLiteral("11")}));
        // Two icons with the same cacheKey share the same data, so this compares the picture
        // without looking at pixels.
        EXPECT_EQ(l.topLevelItem(1)->icon(0).cacheKey(), l.imagen(2).cacheKey());    // voided
        EXPECT_EQ(l.topLevelItem(0)->icon(0).cacheKey(), l.imagen(12).cacheKey());   // Null counts as live
        EXPECT_TRUE(d.CmdCancelar->hasFocus());
        // Ticked from the bottom up, and yet the result is 13,11: the order is that of the list,
        // not that of the ticks. Book 12 is current but not ticked, and stays out.
        l.topLevelItem(2)->setCheckState(0, Qt::Checked);
        l.topLevelItem(0)->setCheckState(0, Qt::Checked);
        l.setCurrentItem(l.topLevelItem(1));
        d.CmdAceptar->click();
        return d.result();
    }, &sentencia);
    EXPECT_EQ(r, QStringLiteral("13,11"));
    // No type was given, so the window falls back to 1, padded to four places.
    EXPECT_TRUE(sentencia.contains(QStringLiteral("IDTIPOBONO='   1' and  TC is null")));
}

TEST_F(ConsultaBonosVentana, EveryControlAndColumnIsInsideTheWindow)
{
    elige(QString(), [](frmConsultaBONOS& d) {
        EXPECT_EQ(cortados(d, *d.ListView1), QStringList());
        d.CmdCancelar->click();
        return d.result();
    });
}

TEST_F(ConsultaBonosVentana, NothingTickedGivesTheSelectedBookAndCancelarNothing)
{
    QString sentencia;
    EXPECT_EQ(elige(QStringLiteral("1"), [](frmConsultaBONOS& d) {
                  // The second of 13, 12 and 11. It is the voided book, which can be picked like
                  // the others.
                  d.ListView1->setCurrentItem(d.ListView1->topLevelItem(1));
                  d.CmdAceptar->click();
                  return d.result();
              }, &sentencia),
              QStringLiteral("12"));
    EXPECT_TRUE(sentencia.contains(QStringLiteral("IDTIPOBONO='   1'")));
    EXPECT_EQ(elige(QString(), [](frmConsultaBONOS& d) {
                  // A tick alone hands nothing back; it counts only once Aceptar is pressed.
                  d.ListView1->topLevelItem(0)->setCheckState(0, Qt::Checked);
                  d.CmdCancelar->click();
                  return d.result();
              }),
              QString());
    // Enter right after the window opens presses Cancelar.
    EXPECT_EQ(elige(QString(), [](frmConsultaBONOS& d) {
                  d.ListView1->setCurrentItem(d.ListView1->topLevelItem(0));
                  d.CmdCancelar->setFocus();
                  pulsaTecla(d.CmdCancelar, Qt::Key_Return);
                  return d.result();
              }),
              QString());
}

TEST(ConsultaBonosSentencia, TypeAccountAndFlagsMakeTheStatement)
{
    // The type is padded on the left to four places, so 12 gets two blanks. With these flags only
    // books already on an invoice are asked for, and an empty account adds no condition.
    EXPECT_EQ(consultas::SentenciaBonos(QString(), QStringLiteral("12"), false, true),
              QStringLiteral(" SELECT FECHACARGA, CUENTA , DESCRIPCIONCUENTA, IDBONO,DESDE, HASTA, TOTAL, ANULADO FROM "
                             "V_MV_BONOS WHERE  IDTIPOBONO='  12' and not TC is null and not idcomprobante is null   ORDER "
                             "BY IDBONO DESC"));
    // The account is trimmed and its apostrophe doubled. A type made of blanks counts as none and
    // becomes type 1, and with both flags off there is no condition on the invoice.
    EXPECT_EQ(consultas::SentenciaBonos(QStringLiteral(" O'Neil "), QStringLiteral("  "), false, false),
              QStringLiteral(" SELECT FECHACARGA, CUENTA , DESCRIPCIONCUENTA, IDBONO,DESDE, HASTA, TOTAL, ANULADO FROM "
                             "V_MV_BONOS WHERE  IDTIPOBONO='   1'   AND cuenta='O''Neil' ORDER BY IDBONO DESC"));
    // With both flags on, the title speaks of pending books only; the wording for both kinds needs
    // both flags off.
    EXPECT_EQ(consultas::TituloBonos(true, true), QStringLiteral("Consulta de Chequeras de Bonos Pendientes de Facturar"));
    EXPECT_EQ(consultas::TituloBonos(false, false),
              QStringLiteral("Consulta de Chequeras de Bonos Pendientes y Facturados"));
}

} // namespace

// A type with many stored vouchers opens with its first rows only; scrolling
// down reads the next ones, and a voucher far down is reached and picked as
// any other. A header click sorts the whole list, every row read first.
TEST_F(ConsultaVentanas, ManyVouchersOpenWithTheFirstRowsAndScrollingReachesOneFarDown)
{
    constexpr int Muchas = 1500;
    QStringList filas;
    for (int i = 100; i < 100 + Muchas; ++i) {
        // Padded to eight digits, so 100 gives 000700000100B and the text order of the numbers is
        // also their numeric order.
        const QString numero = QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0'));
        filas << QStringLiteral("('FC', '0007%1B', 0, '0007', '%1', 'B', '11/03/2026', '1103012', 'KIOSCO', %2, 0, 0)")
                     .arg(numero)
                     .arg(i);
    }
    ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, SUCURSAL, NUMERO, LETRA, Fecha, "
                           "Cuenta, Nombre, Importe, ANULADA, APROBADO) VALUES ")
            + filas.join(u','));
    // The fixture's own five FC vouchers are listed along with the new ones: 1505 rows.
    const int total = Muchas + 5;
    // Numbers run down from 1599, so 950 stands 1599 - 950 = 649 places below the first, which is
    // the index checked later.
    const QString lejana = QStringLiteral("000700000950B");   // 650th of the list, newest first
    FrmConsComprobantes f;
    abre(f, QStringLiteral("FC"), QString(), [&](FrmConsComprobantes& d) {
        ListaComprobantes& l = *d.ListView1;
        EXPECT_GE(l.topLevelItemCount(), 1);
        // The size of the first batch is left open: the test asks only for some rows, but not all
        // of them.
        EXPECT_LT(l.topLevelItemCount(), total);
        EXPECT_TRUE(d.quedanFilas());
        EXPECT_EQ(l.topLevelItem(0)->text(1), QStringLiteral("000700001599B"));
        // Scrolled down a page at a time, as the cashier holds Page Down.
        l.setCurrentItem(l.topLevelItem(0));
        l.setFocus();
        QTreeWidgetItem* hallada = nullptr;
        // The limit ends the loop if the voucher is not reached, so that a broken reload fails the
        // test instead of hanging it.
        for (int vuelta = 0; vuelta < 400 && !hallada; ++vuelta) {
            pulsaTecla(&l, Qt::Key_PageDown);
            const auto halladas = l.findItems(lejana, Qt::MatchExactly, 1);
            hallada = halladas.isEmpty() ? nullptr : halladas.first();
        }
        // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda must
        // return an int. The check that follows leaves by hand before the null pointer is used.
        EXPECT_TRUE(hallada != nullptr);
        if (!hallada)
            return int(QDialog::Rejected);
        // Far down, and still not every row read: the list holds what was scrolled to.
        EXPECT_EQ(l.indexOfTopLevelItem(hallada), 649);
        EXPECT_LT(l.topLevelItemCount(), total);
        // A header click sorts the whole list.
        l.ColumnClick(1);
        // Sorting only the loaded rows would put the wrong voucher first, so the remaining ones
        // have to be read before the order is applied.
        EXPECT_EQ(l.topLevelItemCount(), total);
        EXPECT_FALSE(d.quedanFilas());
        EXPECT_EQ(l.topLevelItem(0)->text(1), QStringLiteral("000100000001A"));
        l.ColumnClick(1);
        // Looked up again after the two sorts instead of reusing hallada, which was found while
        // the list was only partly loaded.
        l.setCurrentItem(l.findItems(lejana, Qt::MatchExactly, 1).first());
        pulsaTecla(&l, Qt::Key_Return);
        return d.result();
    });
    EXPECT_EQ(f.NroComprobante, lejana);
}
