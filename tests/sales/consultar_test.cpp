// The lookup command's choice of lookup by the box's table, its article
// filters and the customer search text.

#include "venta_fixture.h"

#include "sales/consultar.h"

using namespace ventatest;
using ventas::ContextoConsulta;
using ventas::PedidoPorTag;
using ventas::TipoConsulta;

namespace {

// Checks the pure decisions behind the lookup command, without opening a lookup. A context with
// the box's tag, the lock flag and the current account goes in, and a request with the kind of
// lookup, the returned field and the SQL source comes out. The other tests cover the text helpers:
// article filters built piece by piece, the brand search and the customer search text. Quoting and
// padding get special care, because these texts end up inside SQL.
class Consultar : public Venta {};

TEST_F(Consultar, TheBoxsTableChoosesTheLookup)
{
    // The last field is a fragment that the source must contain. An empty fragment is contained in
    // any text, so those rows check just the kind and the field.
    struct Caso {
        const char* tag;
        bool bloqueado;
        TipoConsulta tipo;
        const char* campo;
        const char* fuente;   // part of the source
    };
    // Tags match in any case, as "fecha" and "vt_clientes" show. With the lock set, the article,
    // task, price list and deposit tags give Ninguna. A table without a rule of its own, such as
    // V_TA_PAISES, becomes a plain table lookup.
    const std::vector<Caso> casos{
        {"", false, TipoConsulta::Ninguna, "", ""},
        {"fecha", false, TipoConsulta::Fecha, "", ""},
        {"V_TA_CPRA_VTA", false, TipoConsulta::Busqueda, "IDCOND_CPRA_VTA", "V_TA_CPRA_VTA"},
        {"vt_clientes", false, TipoConsulta::Cliente, "CODIGO", "VT_Clientes"},
        {"v_ma_articulos", false, TipoConsulta::Articulo, "", ""},
        {"v_ma_articulos", true, TipoConsulta::Ninguna, "", ""},
        {"V_TA_TAREAS", false, TipoConsulta::Busqueda, "IDTAREA", "V_TA_TAREAS"},
        {"V_TA_TAREAS", true, TipoConsulta::Ninguna, "", ""},
        {"V_MA_PRECIOS", false, TipoConsulta::Busqueda, "IDLISTA", "TIPOLISTA = 'V'"},
        {"V_MA_PRECIOS", true, TipoConsulta::Ninguna, "", ""},
        {"V_TA_DEPOSITO", true, TipoConsulta::Ninguna, "", ""},
        {"V_TA_DEPOSITO", false, TipoConsulta::Busqueda, "IDDEPOSITO", "FROM V_TA_DEPOSITO"},
        {"V_TA_VENDEDORES", false, TipoConsulta::Busqueda, "IDVENDEDOR", "FROM V_TA_VENDEDORES"},
        {"V_MV_REPARTO", false, TipoConsulta::Reparto, "IdComprobante", "MV_VIAJES"},
        {"V_TA_UNIDAD", false, TipoConsulta::Busqueda, "idunidad", "v_ta_unidad"},
        {"MA_CUENTAS/SOLOIMPUTABLES", false, TipoConsulta::CuentaImputable, "CODIGO", "MA_CUENTAS"},
        {"ma_cuentassuc", false, TipoConsulta::Busqueda, "sucursal", "CODIGO = 'O''BRIEN'"},
        {"V_TA_MotivoVta", false, TipoConsulta::Tabla, "", "V_TA_MotivoCpra"},
        {"V_TA_PAISES", false, TipoConsulta::Tabla, "", "V_TA_PAISES"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tag) + (c.bloqueado ? " locked" : ""));
        ContextoConsulta ctx;
        ctx.tag = QLatin1String(c.tag);
        ctx.detalleNoModificable = c.bloqueado;
        // The apostrophe is there for the ma_cuentassuc row, whose source must carry it doubled as
        // 'O''BRIEN'.
        ctx.cuenta = QStringLiteral("O'BRIEN");
        // The V_TA_MotivoVta tag does not name its own source: the lookup uses the table given
        // here. In the same way the customer lookup takes its source from vistaCuentas.
        ctx.tablaMotivos = QStringLiteral("V_TA_MotivoCpra");
        ctx.vistaCuentas = QStringLiteral("VT_Clientes");
        const auto p = PedidoPorTag(Session::actual(), ctx);
        EXPECT_EQ(p.tipo, c.tipo);
        EXPECT_EQ(p.CampoDevuelto, QLatin1String(c.campo));
        EXPECT_TRUE(p.Fuente.contains(QLatin1String(c.fuente))) << p.Fuente.toStdString();
    }
    // The unit lookup of an article line lists only its related units; the
    // special-article table never takes the list filter.
    ContextoConsulta ctx;
    ctx.tag = QStringLiteral("V_TA_Unidad");
    // A line code narrows the unit lookup to that article through S_TA_EQUIV. Its apostrophe must
    // come out doubled, as A''1.
    ctx.codigoLinea = QStringLiteral("A'1");
    EXPECT_TRUE(PedidoPorTag(Session::actual(), ctx).Fuente.contains(QStringLiteral("S_TA_EQUIV.IDARTICULO = '")));
    EXPECT_TRUE(PedidoPorTag(Session::actual(), ctx).Fuente.contains(QStringLiteral("A''1')")));
    ctx.tag = QStringLiteral("V_MA_ARTICULOSESP");
    EXPECT_TRUE(PedidoPorTag(Session::actual(), ctx).especial);
}

TEST_F(Consultar, ArticleFiltersAndTheBrandSearch)
{
    EXPECT_EQ(ventas::FiltroListaArticulos(QStringLiteral("  ")), QString());
    // The list code is right-aligned to four characters, so "2" is compared as "   2"; a bare "2"
    // would be a different text. A blank code, as above, gives no filter at all.
    EXPECT_EQ(ventas::FiltroListaArticulos(QStringLiteral("2")),
              QStringLiteral(" (v_ma_precios.Idlista = '   2' and v_ma_precios.TipoLista = 'V') "));
    const QString lista = ventas::FiltroListaArticulos(QStringLiteral("2"));
    EXPECT_EQ(ventas::FiltroArticulos(false, QString(), false, QString()), QString());
    EXPECT_EQ(ventas::FiltroArticulos(false, QString(), false, lista), lista);
    EXPECT_EQ(ventas::FiltroArticulos(false, QString(), true, QString()), QStringLiteral(" ENCOMODATO = 1 "));
    // The parts join in a fixed order: deposit, ENCOMODATO, list. The deposit "1" is padded to "
    // 1", and articles with an empty or NULL deposit pass too. The parentheses keep those ORs from
    // swallowing the conditions joined after them.
    EXPECT_EQ(ventas::FiltroArticulos(true, QStringLiteral("1"), true, lista),
              QStringLiteral(" (Deposito ='   1' OR DEPOSITO = '' OR DEPOSITO IS NULL) AND ENCOMODATO = 1  and ")
                  + lista);
    // Without a search text the LIKE condition is left out, but suspended articles stay excluded.
    EXPECT_TRUE(ventas::SentenciaMarca(QString()).endsWith(QStringLiteral(" WHERE SUSPENDIDO = 0")));
    // A typed apostrophe stays inside the quoted text.
    EXPECT_TRUE(ventas::SentenciaMarca(QStringLiteral("D'ALESSIO"))
                    .endsWith(QStringLiteral(" WHERE V_MA_ARTICULOS.DESCRIPCION LIKE '%D''ALESSIO%'  AND SUSPENDIDO = 0")));
    // The mode is matched in any case, and a text that is neither of the two modes tested, such as
    // "NAA", gives the standard search.
    EXPECT_EQ(ventas::ModoBusquedaArticulo(QStringLiteral("mp")), ventas::ModoArticulo::Multiple);
    EXPECT_EQ(ventas::ModoBusquedaArticulo(QStringLiteral("CT")), ventas::ModoArticulo::Marca);
    EXPECT_EQ(ventas::ModoBusquedaArticulo(QStringLiteral("NAA")), ventas::ModoArticulo::Estandar);
}

TEST_F(Consultar, OnlyTheResetsPrefixIsNoCustomerSearchText)
{
    // The second argument is the prefix the box holds after a reset. Text equal to it once trimmed
    // means that nothing was typed, while "1105" goes beyond it and is kept whole, prefix
    // included.
    EXPECT_EQ(ventas::TextoBusquedaCliente(QStringLiteral("11"), QStringLiteral("11")), QString());
    EXPECT_EQ(ventas::TextoBusquedaCliente(QStringLiteral(" 11 "), QStringLiteral("11")), QString());
    EXPECT_EQ(ventas::TextoBusquedaCliente(QStringLiteral("1105"), QStringLiteral("11")), QStringLiteral("1105"));
    EXPECT_EQ(ventas::TextoBusquedaCliente(QStringLiteral("perez"), QStringLiteral("11")), QStringLiteral("perez"));
    // Each part is trimmed and preceded by two 0xFF characters, so whoever splits the text must
    // expect a separator before the account as well.
    const QString empaquetada = ventas::EmpaquetaCuenta(QStringLiteral(" 4101 "), QStringLiteral(" Fletes "));
    EXPECT_EQ(empaquetada, QString(2, QChar(0xFF)) + QStringLiteral("4101") + QString(2, QChar(0xFF))
                               + QStringLiteral("Fletes"));
}

} // namespace
