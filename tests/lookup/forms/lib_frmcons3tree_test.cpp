// The tree lookup on article families and cost centres: the hierarchy the
// database gives, finding by typing, F5, and the single and ticked choices.

#include "common/sesion_comun.h"

#include "lookup/forms/lib_frmcons3tree.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeWidget>

using namespace comuntest;

namespace {

class Arbol : public SesionComun {
protected:
    Arbol()
    {
        if (!gDB().ExisteTablaDB(QStringLiteral("V_TA_FAMILIAS"))) {
            ejecuta(QStringLiteral("CREATE TABLE ARB_FAMILIAS (IdFamilia varchar(10), Descripcion varchar(50))"));
            ejecuta(QStringLiteral("CREATE VIEW V_TA_FAMILIAS AS SELECT * FROM ARB_FAMILIAS"));
            tablaFamilias = QStringLiteral("ARB_FAMILIAS");
        } else {
            tablaFamilias = QStringLiteral("V_TA_FAMILIAS");
            ejecuta(QStringLiteral("DELETE FROM V_TA_FAMILIAS"));
        }
        ejecuta(QStringLiteral("INSERT INTO ") + tablaFamilias
                + QStringLiteral(" (IdFamilia, Descripcion) VALUES ('1', 'ALMACEN'), ('11', 'GALLETITAS'), "
                                 "('111', 'DULCES'), ('2', 'BEBIDAS')"));
        if (!gDB().ExisteTablaDB(QStringLiteral("TA_CCOSTO")))
            ejecuta(QStringLiteral("CREATE TABLE TA_CCOSTO (Codigo varchar(10), DESCRIPCION varchar(50))"));
        ejecuta(QStringLiteral("INSERT INTO TA_CCOSTO (Codigo, DESCRIPCION) VALUES ('01', 'VENTAS'), "
                               "('0101', 'PANADERIA'), ('0102', 'FIAMBRERIA'), ('02', 'ADMINISTRACION')"));
    }

    std::unique_ptr<Lib_FrmCons3Tree> abre(const QString& sql, const QString& campo, bool checks)
    {
        auto f = std::make_unique<Lib_FrmCons3Tree>();
        f->sql = sql;
        f->CampoDevuelto = campo;
        f->CheckBoxes = checks;
        f->Form_Load();
        f->show();
        return f;
    }
    static QString padre(const Lib_FrmCons3Tree& f, const char* clave)
    {
        const auto& a = f.arbol();
        return a.nodo(a.nodo(a.indice(QString::fromUtf8(clave))).padre).clave;
    }

    QString tablaFamilias;
};

const QString CentrosCosto = QStringLiteral("SELECT Codigo, DESCRIPCION FROM Ta_Ccosto ORDER BY Codigo");

TEST_F(Arbol, LasFamiliasCuelganDeSuPadreYSeEligeUna)
{
    auto f = abre(QStringLiteral("SELECT * FROM V_TA_FAMILIAS"), QStringLiteral("IdFamilia"), false);
    ASSERT_EQ(f->arbol().size(), 5);
    EXPECT_EQ(padre(*f, "A11"), QStringLiteral("A1"));
    EXPECT_EQ(padre(*f, "A111"), QStringLiteral("A11"));
    EXPECT_EQ(padre(*f, "A2"), QStringLiteral("A"));
    EXPECT_EQ(f->item(0)->text(0), QStringLiteral("Consulta..."));
    EXPECT_TRUE(f->item(0)->isExpanded());

    // Typing finds a node by its description too.
    f->CmbSearch->setEditText(QStringLiteral("gall"));
    ASSERT_GE(f->nodoSeleccionado(), 0);
    EXPECT_EQ(f->arbol().codigo(f->nodoSeleccionado()), QStringLiteral("11"));
    f->CmdAceptar_Click();
    EXPECT_EQ(f->ValorDevuelto.toText(), QStringLiteral("11"));
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(Arbol, VariasFamiliasTildadasConSusDescendientes)
{
    auto f = abre(QStringLiteral("SELECT * FROM V_TA_FAMILIAS"), QStringLiteral("IDFAMILIA"), true);
    const int almacen = f->arbol().indice(QStringLiteral("A1"));
    f->item(almacen)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(f->item(f->arbol().indice(QStringLiteral("A111")))->checkState(0), Qt::Checked);
    f->item(f->arbol().indice(QStringLiteral("A2")))->setCheckState(0, Qt::Checked);
    f->CmdAceptar_Click();
    ASSERT_TRUE(f->Valores);
    EXPECT_EQ(*f->Valores, (QStringList{QStringLiteral("1"), QStringLiteral("11"), QStringLiteral("111"), QStringLiteral("2")}));
}

TEST_F(Arbol, CentrosDeCostoPorPrefijoF5YCancelar)
{
    auto f = abre(CentrosCosto, QStringLiteral("Codigo"), false);
    EXPECT_EQ(padre(*f, "A0101"), QStringLiteral("A01"));
    EXPECT_EQ(padre(*f, "A02"), QStringLiteral("A"));

    f->CmbSearch->setEditText(QStringLiteral("pan"));
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QCoreApplication::sendEvent(f->CmbSearch->lineEdit(), &f5);
    EXPECT_EQ(f->sql, QStringLiteral("SELECT Codigo, DESCRIPCION FROM Ta_Ccosto  where Descripcion like '%pan%' ORDER BY Codigo"));
    ASSERT_EQ(f->arbol().size(), 2);
    EXPECT_EQ(f->CmbSearch->currentText(), QString());
    f->seleccionaNodo(1);
    f->CmdAceptar_Click();
    EXPECT_EQ(f->ValorDevuelto.toText(), QStringLiteral("0101"));

    f->CmdCancelar_Click();
    EXPECT_EQ(f->ValorDevuelto.toText(), QString());
    EXPECT_FALSE(f->Valores);
}

TEST_F(Arbol, UnCodigoRepetidoSeInformaConElNombreDelArmadoYSeDejaAfuera)
{
    ejecuta(QStringLiteral("INSERT INTO TA_CCOSTO (Codigo, DESCRIPCION) VALUES ('02', 'OTRA')"));
    dialogos().expectMsgBox(contains(QStringLiteral("35602")), mr::Ignore, contains(QStringLiteral("ArmarTreeVAutomatico")));
    auto f = abre(CentrosCosto, QStringLiteral("Codigo"), false);
    EXPECT_EQ(f->arbol().size(), 5);
}

} // namespace
