// The tree lookup on the demo shop's article families and on cost centres: the
// hierarchy the database gives, finding by typing, F5, and the single and
// ticked choices.

#include "common/sesion_comun.h"
#include "lista_fixture.h"

#include "lookup/forms/lib_frmcons3.h"
#include "lookup/forms/lib_frmcons3tree.h"
#include "lookup/lib_clscons3.h"
#include "platform/corvprint2/progreso.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>

using namespace comuntest;

namespace {

// The three fields are filled in before Form_Load so that the tree is built from them. The form is
// opened with show(), not modally, so control comes back to the test, which then works the form
// through its widgets and its Click methods.
std::unique_ptr<Lib_FrmCons3Tree> abreArbol(const QString& sql, const QString& campo, bool checks)
{
    auto f = std::make_unique<Lib_FrmCons3Tree>();
    f->sql = sql;
    f->CampoDevuelto = campo;
    f->CheckBoxes = checks;
    f->Form_Load();
    f->show();
    return f;
}

// Goes from key to index, from index to node, and from the node's parent index back to a key. Keys
// are the code with an "A" in front, and the root's key is "A" alone, so a top-level code such as
// 3 (key "A3") answers "A".
QString padreDe(const Lib_FrmCons3Tree& f, const char* clave)
{
    const auto& a = f.arbol();
    return a.nodo(a.nodo(a.indice(QString::fromUtf8(clave))).padre).clave;
}

// The demo shop's families: 1 FERRETERIA, 11 BULONERIA, 111 TORNILLOS, 112 TUERCAS,
// 12 HERRAMIENTAS, 2 ELECTRICIDAD, 21 CABLES, 22 ILUMINACION, 3 PINTURERIA; and for the
// sales articles 5 LIMPIEZA Y BEBIDAS, 51 BEBIDAS, 511 FIAMBRES Y QUESOS, 6 MADERERA.
class ArbolDemo : public listatest::SesionDemo {};

TEST_F(ArbolDemo, TheCashierPicksAFamilyByWhatIsTypedAtTheLookupsRequest)
{
    InstalaVentanasConsulta(*sesion, {});
    int nodos = 0;
    // Registered before ConsultaSearch because the handler runs while that call has the form open.
    // What it learns leaves through nodos, captured by reference, and is checked once the lookup
    // has returned.
    dialogos().onModal<Lib_FrmCons3Tree>([&](Lib_FrmCons3Tree& f) {
        nodos = f.arbol().size();
        EXPECT_EQ(padreDe(f, "A11"), QStringLiteral("A1"));
        EXPECT_EQ(padreDe(f, "A112"), QStringLiteral("A11"));
        EXPECT_EQ(padreDe(f, "A22"), QStringLiteral("A2"));
        EXPECT_EQ(padreDe(f, "A3"), QStringLiteral("A"));
        // Typing finds a node by its description too.
        f.CmbSearch->lineEdit()->setFocus();
        // "tuer" occurs in no code, only in TUERCAS, so landing on 112 shows that the description
        // was matched.
        f.CmbSearch->setEditText(QStringLiteral("tuer"));
        EXPECT_EQ(f.arbol().codigo(f.nodoSeleccionado()), QStringLiteral("112"));
        // A click in the search box finds again.
        f.seleccionaNodo(0);
        // The selection was just moved to node 0 while "tuer" stayed in the box, so only a new
        // search can bring back 112. sendEvent delivers at once, and the button release alone is
        // enough to start that search.
        const QPointF punto(2, 2);
        QMouseEvent clic(QEvent::MouseButtonRelease, punto, f.CmbSearch->lineEdit()->mapToGlobal(punto), Qt::LeftButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(f.CmbSearch->lineEdit(), &clic);
        EXPECT_EQ(f.arbol().codigo(f.nodoSeleccionado()), QStringLiteral("112"));
        f.CmdAceptar->click();
        return 1;
    });
    Lib_ClsCons3& consulta = ModGlobal::gConsulta(Session::actual());
    consulta.CampoDevuelto = QStringLiteral("IdFamilia");
    QString clave, campo, where, opcional, valores;
    bool arbol = true;
    consulta.ConsultaSearch(QStringLiteral("SELECT * FROM V_TA_FAMILIAS"), nullptr, clave, campo, where, opcional, arbol,
                            valores);
    // The 13 families listed above plus the root node make 14.
    EXPECT_EQ(nodos, 14);
    EXPECT_EQ(consulta.ValorDevuelto.toText(), QStringLiteral("112"));
    EXPECT_TRUE(dialogos().allConsumed());
    EXPECT_EQ(dialogos().shown().size(), 1u);
    sesion->objeto<CorvPrint2::Progreso>().setVentana(nullptr);
}

TEST_F(ArbolDemo, SeveralFamiliesTickedWithTheirDescendants)
{
    auto f = abreArbol(QStringLiteral("SELECT * FROM V_TA_FAMILIAS"), QStringLiteral("IDFAMILIA"), true);
    // Ticking 11 also ticks 111 and 112, and all three come back in Valores below.
    f->item(f->arbol().indice(QStringLiteral("A11")))->setCheckState(0, Qt::Checked);
    EXPECT_EQ(f->item(f->arbol().indice(QStringLiteral("A112")))->checkState(0), Qt::Checked);
    // The tick goes down, never up.
    EXPECT_EQ(f->item(f->arbol().indice(QStringLiteral("A1")))->checkState(0), Qt::Unchecked);
    f->item(f->arbol().indice(QStringLiteral("A3")))->setCheckState(0, Qt::Checked);
    // Unticking a branch unticks what hangs below it.
    f->item(f->arbol().indice(QStringLiteral("A2")))->setCheckState(0, Qt::Checked);
    f->item(f->arbol().indice(QStringLiteral("A2")))->setCheckState(0, Qt::Unchecked);
    f->CmdAceptar_Click();
    // An assertion rather than an expectation, because the next line dereferences Valores.
    ASSERT_TRUE(f->Valores);
    // 2 is missing along with 21 and 22, since unticking the branch cleared them again.
    EXPECT_EQ(*f->Valores, (QStringList{QStringLiteral("11"), QStringLiteral("111"), QStringLiteral("112"), QStringLiteral("3")}));
    EXPECT_TRUE(dialogos().shown().empty());
}

// The table is rebuilt for every test, as googletest constructs the fixture anew each time, so the
// extra row one test inserts can't reach another.
class Arbol : public SesionComun {
protected:
    Arbol()
    {
        // The shop's table keys its codes; a repeated code, which the tree must
        // report, can only come from a table without that key.
        if (gDB().ExisteTablaDB(QStringLiteral("TA_CCOSTO")))
            ejecuta(QStringLiteral("DROP TABLE TA_CCOSTO"));
        ejecuta(QStringLiteral("CREATE TABLE TA_CCOSTO (Codigo varchar(10), DESCRIPCION varchar(50))"));
        // The nesting comes from the codes alone: 0101 and 0102 hang from 01, whose code they
        // begin with, while 02 has no shorter code to hang from and goes under the root.
        ejecuta(QStringLiteral("INSERT INTO TA_CCOSTO (Codigo, DESCRIPCION) VALUES ('01', 'VENTAS'), "
                               "('0101', 'PANADERIA'), ('0102', 'FIAMBRERIA'), ('02', 'ADMINISTRACION')"));
    }

    static std::unique_ptr<Lib_FrmCons3Tree> abre(const QString& sql, const QString& campo, bool checks)
    {
        return abreArbol(sql, campo, checks);
    }
    static QString padre(const Lib_FrmCons3Tree& f, const char* clave) { return padreDe(f, clave); }
};

const QString CentrosCosto = QStringLiteral("SELECT Codigo, DESCRIPCION FROM Ta_Ccosto ORDER BY Codigo");

TEST_F(Arbol, CostCentresByPrefixF5AndCancelar)
{
    auto f = abre(CentrosCosto, QStringLiteral("Codigo"), false);
    EXPECT_EQ(padre(*f, "A0101"), QStringLiteral("A01"));
    EXPECT_EQ(padre(*f, "A02"), QStringLiteral("A"));

    f->CmbSearch->setEditText(QStringLiteral("pan"));
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QCoreApplication::sendEvent(f->CmbSearch->lineEdit(), &f5);
    // F5 rewrites the form's own sql, and the filter has to go in before ORDER BY for the
    // statement to stay valid.
    EXPECT_EQ(f->sql, QStringLiteral("SELECT Codigo, DESCRIPCION FROM Ta_Ccosto  where Descripcion like '%pan%' ORDER BY Codigo"));
    // The root and PANADERIA: 01 VENTAS doesn't match the filter and is gone, so index 1 below is
    // 0101.
    ASSERT_EQ(f->arbol().size(), 2);
    EXPECT_EQ(f->CmbSearch->currentText(), QString());
    f->seleccionaNodo(1);
    f->CmdAceptar_Click();
    EXPECT_EQ(f->ValorDevuelto.toText(), QStringLiteral("0101"));

    // Cancelling after an accepted choice must wipe it, or the caller would still read 0101.
    f->CmdCancelar_Click();
    EXPECT_EQ(f->ValorDevuelto.toText(), QString());
    EXPECT_FALSE(f->Valores);
}

TEST_F(Arbol, ARepeatedCodeIsReportedWithTheBuildingRoutinesNameAndLeftOut)
{
    ejecuta(QStringLiteral("INSERT INTO TA_CCOSTO (Codigo, DESCRIPCION) VALUES ('02', 'OTRA')"));
    // Expected before the form is opened, because the message comes up while the tree is being
    // built. Answering Ignore lets the load carry on.
    dialogos().expectMsgBox(contains(QStringLiteral("35602")), mr::Ignore, contains(QStringLiteral("ArmarTreeVAutomatico")));
    auto f = abre(CentrosCosto, QStringLiteral("Codigo"), false);
    // The root plus 01, 0101, 0102 and a single 02; had the repeated row been added there would be
    // 6.
    EXPECT_EQ(f->arbol().size(), 5);
}

} // namespace
