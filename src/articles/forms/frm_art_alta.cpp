/*
 * Runs the dialog that adds an article, or updates the one a barcode already names. The barcode
 * drives it: CampoValida looks it up, then either loads the stored article or asks the web
 * service, and fills the code and description boxes. The save reads the boxes back, hands them to
 * AltaArticulo and writes the codes it chose into the form. Controls are created on first use by
 * asegurarCarga, so flags such as DesdeConsulta must be set before that. Validation, lookup and
 * save report through the shared mError, mEsNuevo and mExiste, which callers read right after the
 * call.
 */
#include "articles/forms/frm_art_alta.h"

#include "articles/alta_articulo.h"
#include "articles/base_maestra.h"
#include "articles/codigos_maestros.h"
#include "articles/imagen_articulo.h"
#include "articles/precios_articulo.h"
#include "articles/rt_imgthumbs.h"
#include "common/archivos_temporales.h"
#include "common/formato_numeros.h"
#include "common/grillas.h"
#include "db/db_dll.h"
#include "lookup/archivos.h"
#include "lookup/cuentas.h"
#include "lookup/def_qconsulta.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/controles.h"
#include "platform/corvprint2/utiles.h"
#include "platform/os/win_path.h"
#include "platform/ui/control_info.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/keys.h"
#include "platform/ui/widgets/form_keys.h"
#include "platform/ui/widgets/screen_placement.h"
#include "platform/ui/widgets/twips.h"
#include "session/configuracion.h"
#include "session/session_state.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScopeGuard>

namespace {

namespace vbalta = platform::vb;
namespace mbalta = platform::ui::mb;
namespace vbkeyalta = platform::ui::vbkey;
using platform::Currency;

// The helper object belongs to the session; it is fetched anew at each use and not kept by the
// form.
CorvPrint2::Utiles& utilesAlta() { return Session::actual().gObjUtil(); }

// One data box of the form: its index, data field, lookup table, length and
// place (twips, inside the frame unless said), and the label beside it.
struct CajaAlta {
    // The key of the box in txtFields_ and causaValidacion_. Several methods use these numbers
    // literally (8 is the barcode, 1 the description, 2 the price), so renumbering a row means
    // changing them too.
    int indice;
    const char* campo;
    // Ends up in the descriptor's Tag, where Consultar takes it as the table to search and
    // VerRelacion as the table to read the description from. Blank, or a single space, means the
    // box has neither.
    const char* tabla;
    // Zero sets no limit and leaves the line edit's own default length.
    int largo;
    int x, y, ancho, alto;
    const char* etiqueta;
    bool enFormulario;
};

// The rows are in creation order, which is not the tab order: ordenDeTabulacion sets that by
// itself. The captions are read as UTF-8 because some carry accents.
const CajaAlta cajasAlta[] = {
    {8, "Codigo", "", 25, 1920, 720, 3255, 285, "Codigo de Barras", false},
    {1, "Descripcion", "", 150, 1920, 1080, 3255, 525, "Descripción", false},
    {9, "TasaIVA", "", 0, 1920, 1680, 735, 285, "Alicuota de IVA......", false},
    {7, "Costo", "", 0, 1920, 2040, 1455, 285, "Costo......................", false},
    {10, "Utl_P1", "", 0, 4440, 2040, 660, 285, "", false},
    {0, "IdArticulo", "v_ma_articulos", 25, 6360, 2040, 1455, 285, "", false},
    {2, "Precio", "", 0, 1920, 2400, 1455, 285, "Precio de venta....", false},
    {3, "IdUnidad", "V_ta_unidad", 4, 1920, 2760, 855, 285, "Unidad Medida:", false},
    {4, "IdRubro", "v_ta_rubros", 4, 1920, 3120, 855, 285, "Rubro:", false},
    {5, "IdTipo", "v_ta_tipoArticulo", 4, 1920, 3480, 855, 285, "Marca", false},
    {12, "CuentaProveedor", "vt_proveedores", 15, 1920, 3840, 1305, 285, "Codigo Proveedor", false},
    {11, "CodigoArtProveedor", " ", 25, 1920, 4200, 1935, 285, "Artículo Proveedor", false},
    {6, "IdFamilia", "v_ta_familias", 4, 1920, 4560, 855, 285, "Familia ( ** NO **)", false},
    {13, "RutaImagen", " ", 150, 8280, 5760, 855, 285, "", true},
};

// What a description label shows when its code box is empty. It is a mark for the eye; code that
// needs to know whether a code is empty must test the code box.
const QString tresPuntosAlta = QStringLiteral("...");
const QColor cianFoco(0, 255, 255);

// The descriptor of a control that is not a data box.
platform::ui::ControlInfo descriptorAlta(const char* nombre, int indice, const QString& campo, const QString& tag = {})
{
    // MaxLength and Content keep their defaults here; the data boxes fill their own descriptor in
    // construye.
    platform::ui::ControlInfo info;
    info.Name = QString::fromLatin1(nombre);
    info.Index = indice;
    info.DataField = campo;
    info.Tag = tag;
    return info;
}

// The designed fonts are not on every machine and the stand-ins write wider:
// a caption that would not fit its control gets a smaller size until it does.
void ajustaLetraAlta(QWidget* w, const QString& texto)
{
    // The widget must already have its final width, since the text is measured against it less 8
    // pixels. The size goes down by half points while it is above 6, so a 12 point font can end at
    // 6 and an 8.25 point one at 5.75. A caption still too wide at that size is left as it is.
    QFont letra = w->font();
    while (letra.pointSizeF() > 6 && QFontMetrics(letra).horizontalAdvance(texto) > w->width() - 8)
        letra.setPointSizeF(letra.pointSizeF() - 0.5);
    w->setFont(letra);
}

// The parent widget owns the label, so the returned pointer is valid for as long as the parent
// lives.
QLabel* etiquetaAlta(QWidget* padre, const QString& texto, const QRect& lugar)
{
    auto* l = new QLabel(texto, padre);
    l->setGeometry(lugar);
    return l;
}

} // namespace

// Creates no controls and reads no settings. That waits for asegurarCarga, which gives the caller
// time to set the public flags first.
FrmArtAlta::FrmArtAlta(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmArtAlta"));
}

FrmArtAlta::~FrmArtAlta() = default;

void FrmArtAlta::construye()
{
    // Builds the controls a single time; it creates and places them but fills in no article data.
    // The pointers and maps filled here are what the rest of the class works on, and each control
    // is owned by its Qt parent.
    if (construido_)
        return;
    construido_ = true;
    using platform::ui::twips;
    setWindowTitle(QStringLiteral("Articulos"));
    setFixedSize(twips(0, 0, 11055, 6255).size());
    QPalette blanco = palette();
    blanco.setColor(QPalette::Window, Qt::white);
    setPalette(blanco);
    setAutoFillBackground(true);

    FramAlta_ = new QFrame(this);
    FramAlta_->setObjectName(QStringLiteral("FramAlta"));
    FramAlta_->setFrameShape(QFrame::Box);
    FramAlta_->setGeometry(twips(120, 720, 8055, 5415));

    QFont calibri(QStringLiteral("Calibri"));
    calibri.setPointSizeF(8.25);
    Label1_ = etiquetaAlta(this, QStringLiteral("Articulo inexistente...! - Opcion Alta Directa por Codigo de Barra"),
                           twips(120, 30, 8055, 375));
    Label1_->setObjectName(QStringLiteral("Label1"));
    QFont titulo(QStringLiteral("Calibri"));
    titulo.setPointSize(12);
    titulo.setBold(true);
    Label1_->setFont(titulo);
    ajustaLetraAlta(Label1_, Label1_->text());
    Label1_->setAlignment(Qt::AlignCenter);
    Label1_->setAutoFillBackground(true);
    QPalette rojo = Label1_->palette();
    rojo.setColor(QPalette::Window, Qt::red);
    rojo.setColor(QPalette::WindowText, Qt::white);
    Label1_->setPalette(rojo);
    Label3_ = etiquetaAlta(this, QStringLiteral("Pulse ESC para cerrar esta pantalla. "), twips(120, 420, 8055, 255));
    Label3_->setObjectName(QStringLiteral("Label3"));
    Label3_->setFont(calibri);
    Label3_->setAlignment(Qt::AlignCenter);
    Label2_ = etiquetaAlta(FramAlta_,
                           QStringLiteral("Puede obtener los datos desde la base de codigos de barra (F7) o completar los "
                                          "datos y pulsar F2 para dar de alta el producto desde esta misma pantalla. El "
                                          "Rubro unidad y Marca pueden ser cambiados."),
                           twips(120, 90, 7815, 555));
    Label2_->setObjectName(QStringLiteral("Label2"));
    Label2_->setFont(calibri);
    Label2_->setWordWrap(true);
    Label2_->setAlignment(Qt::AlignCenter);

    // Each row becomes a line edit with a descriptor, an entry in both index maps and this form as
    // its event filter. Without the filter the box would lose its validation, its key handling and
    // its focus colours.
    for (const CajaAlta& d : cajasAlta) {
        QWidget* padre = d.enFormulario ? static_cast<QWidget*>(this) : FramAlta_;
        auto* caja = new QLineEdit(padre);
        caja->setObjectName(QStringLiteral("txtFields"));
        caja->setGeometry(twips(d.x, d.y, d.ancho, d.alto));
        if (d.largo > 0)
            caja->setMaxLength(d.largo);
        // DataField is how campo() finds the box and how CampoValida chooses its rule. Index and
        // Tag carry the row's number and lookup table, so the other methods can work from the
        // control alone.
        platform::ui::ControlInfo info;
        info.Name = QStringLiteral("txtFields");
        info.Index = d.indice;
        info.DataField = QString::fromLatin1(d.campo);
        info.Tag = QString::fromLatin1(d.tabla);
        info.MaxLength = d.largo;
        platform::ui::setControlInfo(caja, info);
        caja->installEventFilter(this);
        txtFields_[d.indice] = caja;
        causaValidacion_[d.indice] = true;
        // Two visible boxes have no caption in the table, the margin (10) and the article code
        // (0): their labels stand on the same line as the cost and are made apart, further down.
        if (*d.etiqueta) {
            QLabel* l = etiquetaAlta(padre, QString::fromUtf8(d.etiqueta), twips(120, d.y, 1755, 285));
            l->setBuddy(caja);
            if (d.indice == 8) {
                QFont negrita = l->font();
                negrita.setBold(true);
                l->setFont(negrita);
            }
            if (d.indice == 2)
                Label11_ = l;
            // Translates a box number into its slot in lbRubro_: 4 to 0, 5 to 1, 6 to 2, 12 to 5
            // and 11 to 6. Slots 3 and 4 are filled after the loop with the labels made by hand.
            const int rubro = d.indice == 4 ? 0 : d.indice == 5 ? 1 : d.indice == 6 ? 2 : d.indice == 12 ? 5
                                                                    : d.indice == 11 ? 6 : -1;
            if (rubro >= 0)
                lbRubro_[rubro] = l;
        }
    }
    // Label11_ was set inside the loop by the row with index 2, and the lines below reach into
    // rows 9, 11, 13 and 6. The table must keep those rows.
    Label11_->setObjectName(QStringLiteral("Label11"));
    txtFields_[9]->setAlignment(Qt::AlignRight);
    const QString ayudaProveedor = QStringLiteral("Este es el codigo de articulo que utiliza el proveedor");
    txtFields_[11]->setToolTip(ayudaProveedor);
    txtFields_[13]->setToolTip(ayudaProveedor);
    // The picture's path is kept in a box nobody sees: loading an article and saving one both
    // write it through campo(), like any other field.
    txtFields_[13]->setVisible(false);
    txtFields_[6]->setEnabled(false);
    txtFields_[6]->setVisible(false);
    lbRubro_[2]->setEnabled(false);
    lbRubro_[2]->setVisible(false);
    // Marks cost, margin, price and rate as numbers. The descriptor is read, changed in one member
    // and stored again so that its name, index and field survive. eventFilter uses the mark to
    // select the whole amount after a click.
    for (int i : {7, 10, 2, 9})
        platform::ui::setControlInfo(txtFields_[i], [&] {
            platform::ui::ControlInfo info = platform::ui::controlInfo(txtFields_[i]);
            info.Content = platform::ui::ContentKind::Number;
            return info;
        }());
    lbRubro_[4] = etiquetaAlta(FramAlta_, QStringLiteral("Utilidad"), twips(3480, 2040, 900, 285));
    lbRubro_[3] = etiquetaAlta(FramAlta_, QStringLiteral("Codigo:"), twips(5400, 2040, 900, 285));
    etiquetaAlta(FramAlta_, QStringLiteral("%"), twips(5160, 2040, 200, 285))->setObjectName(QStringLiteral("Label6"));
    etiquetaAlta(FramAlta_, QStringLiteral("%"), twips(2700, 1680, 200, 285))->setObjectName(QStringLiteral("Label6"));

    // The descriptions beside the code boxes.
    const struct { int indice; const char* campo; int y; const char* ayuda; } descripciones[] = {
        {0, "IdRubro", 3120, "Ingrese la descripcion del rubro"},
        {1, "idTipo", 3480, "Ingrese la descripcion de la Marca"},
        {2, "IdUnidad", 2760, "Ingrese la descripcion de la Unidad de Medida"},
        {3, "idFamilia", 4560, ""},
    };
    // These boxes are not in txtFields_ and have no event filter, so typing in them validates
    // nothing. They are tied to their code box by an equal DataField, and their numbers differ
    // from it: rubro is 0 here and 4 there, brand 1 and 5, unit 2 and 3.
    for (const auto& d : descripciones) {
        auto* caja = new QLineEdit(FramAlta_);
        caja->setObjectName(QStringLiteral("TxtDesc"));
        caja->setGeometry(twips(2880, d.y, 4215, 285));
        caja->setToolTip(QString::fromLatin1(d.ayuda));
        platform::ui::ControlInfo info;
        info.Name = QStringLiteral("TxtDesc");
        info.Index = d.indice;
        info.DataField = QString::fromLatin1(d.campo);
        info.Tag = QStringLiteral("Descripcion");
        platform::ui::setControlInfo(caja, info);
        TxtDesc_[d.indice] = caja;
    }
    TxtDesc_[3]->setVisible(false);
    const struct { int indice; const char* campo; const char* tag; int y; } etiquetas[] = {
        {0, "IdRubro", "Descripcion", 3120}, {1, "idTipo", "Descripcion", 3480},
        {2, "IdUnidad", "descripcion", 2760}, {3, "idFamilia", "Descripcion", 4560},
    };
    // Hidden, yet in use: VerRelacion writes the looked-up description into them and
    // CopiaDescripcionesDeCodigos carries it to the visible box. The Tag names the column
    // VerRelacion reads for tables other than the suppliers'.
    for (const auto& d : etiquetas) {
        QLabel* l = etiquetaAlta(FramAlta_, tresPuntosAlta, twips(7200, d.y, 700, 285));
        l->setObjectName(QStringLiteral("lblDesc"));
        platform::ui::setControlInfo(l, descriptorAlta("lblDesc", d.indice, QString::fromLatin1(d.campo),
                                                       QString::fromLatin1(d.tag)));
        l->setVisible(false);
        lblDesc_[d.indice] = l;
    }
    lblDesc_[3]->setEnabled(false);
    // The supplier's name has no box to type in, so this label is the one of the five that stays
    // visible.
    lblDesc_[4] = etiquetaAlta(FramAlta_, tresPuntosAlta, twips(3360, 3840, 4095, 285));
    lblDesc_[4]->setObjectName(QStringLiteral("lblDesc"));
    platform::ui::setControlInfo(lblDesc_[4], descriptorAlta("lblDesc", 4, QStringLiteral("CuentaProveedor"),
                                                             QStringLiteral("RazonSocial")));
    lblDesc_[4]->setEnabled(false);

    ChkFields0_ = new QCheckBox(QStringLiteral("Exento de IVA"), FramAlta_);
    ChkFields0_->setObjectName(QStringLiteral("ChkFields"));
    ChkFields0_->setGeometry(twips(3720, 1680, 1620, 285));
    platform::ui::setControlInfo(ChkFields0_, descriptorAlta("ChkFields", 0, QStringLiteral("Exento")));

    CmdMaestro_ = new QPushButton(QStringLiteral("[F7] Obtener de Base Maestra"), FramAlta_);
    CmdMaestro_->setObjectName(QStringLiteral("CmdMaestro"));
    CmdMaestro_->setGeometry(twips(5400, 1560, 2415, 375));
    ajustaLetraAlta(CmdMaestro_, CmdMaestro_->text());
    CmdAlta_ = new QPushButton(QStringLiteral("[F2] Grabar"), this);
    CmdAlta_->setObjectName(QStringLiteral("CmdAlta"));
    CmdAlta_->setGeometry(twips(8640, 3720, 1815, 495));
    CmdConsultar_ = new QPushButton(QStringLiteral("[F5] Consultar"), this);
    CmdConsultar_->setObjectName(QStringLiteral("CmdConsultar"));
    CmdConsultar_->setGeometry(twips(8640, 4440, 1815, 495));
    CmdCancelar_ = new QPushButton(QStringLiteral("[ESC] Cancelar"), this);
    CmdCancelar_->setObjectName(QStringLiteral("CmdCancelar"));
    CmdCancelar_->setGeometry(twips(8640, 5160, 1815, 495));
    // In a QDialog an auto-default button is pressed by Enter. Here Enter confirms a box and moves
    // on, so it must not set off a command.
    for (QPushButton* b : {CmdAlta_, CmdConsultar_, CmdCancelar_, CmdMaestro_})
        b->setAutoDefault(false);

    lblPreciosIva_ = etiquetaAlta(FramAlta_, QStringLiteral("El precios de Venta informado incluye IVA"),
                                  twips(3480, 2400, 4395, 300));
    lblPreciosIva_->setObjectName(QStringLiteral("lblPreciosIva"));
    lblPreciosIva_->setFrameShape(QFrame::Box);
    lblPreciosIva_->setAlignment(Qt::AlignCenter);
    QFont negrita = lblPreciosIva_->font();
    negrita.setBold(true);
    lblPreciosIva_->setFont(negrita);
    lblPreciosIva_->setVisible(false);
    LblProceso_ = etiquetaAlta(FramAlta_, tresPuntosAlta, twips(240, 4680, 7695, 615));
    LblProceso_->setObjectName(QStringLiteral("LblProceso"));
    LblProceso_->setFrameShape(QFrame::Box);
    LblProceso_->setAlignment(Qt::AlignCenter);
    LblProceso_->setWordWrap(true);
    // The picture's notices take up to four lines ("NO ESTA CONFIGURADO EL
    // SERVIDOR DE IMAGENES (clave WSImagenes)"): the whole room above the picture.
    lblMensaje_ = etiquetaAlta(this, tresPuntosAlta, twips(8280, 30, 2655, 900));
    lblMensaje_->setObjectName(QStringLiteral("lblMensaje"));
    lblMensaje_->setWordWrap(true);
    lblMensaje_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Picture1_ = etiquetaAlta(this, QString(), twips(8280, 960, 2655, 2535));
    Picture1_->setObjectName(QStringLiteral("Picture1"));
    Picture1_->setScaledContents(true);
    Picture1_->setFrameShape(QFrame::Box);
    Image1_ = etiquetaAlta(FramAlta_, QString(), twips(5400, 720, 2370, 915));
    Image1_->setObjectName(QStringLiteral("Image1"));
    Image1_->setScaledContents(true);

    // Runs after the last control exists, because it names the buttons, the check box and the
    // description boxes too. Form_Load may call it again with the other order.
    ordenDeTabulacion(false);

    connect(CmdAlta_, &QPushButton::clicked, this, [this] { CmdAlta_Click(); });
    connect(CmdConsultar_, &QPushButton::clicked, this, [this] { Consultar(); });
    connect(CmdCancelar_, &QPushButton::clicked, this, [this] { CmdCancelar_Click(); });
    connect(CmdMaestro_, &QPushButton::clicked, this, [this] { CmdMaestro_Click(); });
}

void FrmArtAlta::ordenDeTabulacion(bool descripcionTrasCodigo)
{
    // As designed: barcode, cost, margin, price, unit, rubro, brand, supplier,
    // supplier's code, family, save, description, VAT rate, the other commands,
    // the article code, the exempt box and the descriptions of unit, rubro and brand.
    std::vector<QWidget*> orden{txtFields_[8], txtFields_[7], txtFields_[10], txtFields_[2], txtFields_[3],
                                txtFields_[4], txtFields_[5], txtFields_[12], txtFields_[11], txtFields_[6],
                                CmdAlta_,      txtFields_[1], txtFields_[9],  CmdConsultar_, CmdCancelar_,
                                CmdMaestro_,   txtFields_[0], ChkFields0_,    TxtDesc_[2],   TxtDesc_[0],
                                TxtDesc_[1],   TxtDesc_[3],   txtFields_[13]};
    // Position 11 is the description in the list above, and position 1 is the place right after
    // the barcode. Both numbers count places in that list, so inserting a control before the
    // description means changing the 11.
    if (descripcionTrasCodigo) {
        // Without the articles web service the description is typed right after the barcode.
        orden.erase(orden.begin() + 11);
        orden.insert(orden.begin() + 1, txtFields_[1]);
    }
    // setTabOrder links two widgets at a time; linking each neighbour to the next, in order, gives
    // the whole chain.
    for (std::size_t i = 0; i + 1 < orden.size(); ++i)
        setTabOrder(orden[i], orden[i + 1]);
}

void FrmArtAlta::asegurarCarga()
{
    // The gate to the controls: public accessors call it first, so a caller may read or fill a box
    // before the form is shown. Later calls return at once.
    if (cargado_)
        return;
    // Set before the work, because Form_Load calls Inicializa, which comes back here. If the flag
    // were set afterwards, that call would load the form again without end.
    cargado_ = true;
    construye();
    Form_Load();
}

QLineEdit* FrmArtAlta::txtFields(int Index)
{
    asegurarCarga();
    // An unknown index raises the control-array error, the one CampoValida's trap passes over,
    // instead of a plain out-of-range exception.
    const auto it = txtFields_.find(Index);
    if (it == txtFields_.end())
        platform::raiseError(platform::vberr::ControlArrayElement, QStringLiteral("FrmArtAlta"));
    return it->second;
}

QLineEdit* FrmArtAlta::campo(const QString& DataField)
{
    asegurarCarga();
    // The number IndiceCampo returns is used as a key of txtFields_, and a negative one means no
    // box has that field. Callers get null then, and those that do not test it rely on the field
    // being in cajasAlta.
    const int i = CorvPrint2::Controles().IndiceCampo(DataField, arregloCampos());
    return i < 0 ? nullptr : txtFields_.at(i);
}

std::vector<QObject*> FrmArtAlta::arregloCampos() const
{
    std::vector<QObject*> v;
    for (const auto& [i, caja] : txtFields_)
        v.push_back(caja);
    return v;
}

int FrmArtAlta::indiceDe(const QObject* o) const
{
    // Compares addresses, so null or any widget that is not a data box gives -1. eventFilter, the
    // F2 key and the focus test use that as "not one of ours".
    for (const auto& [i, caja] : txtFields_)
        if (caja == o)
            return i;
    return -1;
}

// Unlike txtFields, these maps are read with at(): an unknown index throws std::out_of_range,
// which is no VbError.
QLineEdit* FrmArtAlta::TxtDesc(int Index) { asegurarCarga(); return TxtDesc_.at(Index); }
QLabel* FrmArtAlta::lblDesc(int Index) { asegurarCarga(); return lblDesc_.at(Index); }
QCheckBox* FrmArtAlta::ChkFields(int Index)
{
    asegurarCarga();
    // There is one check box, with index 0; another index is answered like a missing control of an
    // array.
    if (Index != 0)
        platform::raiseError(platform::vberr::ControlArrayElement, QStringLiteral("FrmArtAlta"));
    return ChkFields0_;
}
QPushButton* FrmArtAlta::CmdAlta() { asegurarCarga(); return CmdAlta_; }
QPushButton* FrmArtAlta::CmdConsultar() { asegurarCarga(); return CmdConsultar_; }
QPushButton* FrmArtAlta::CmdCancelar() { asegurarCarga(); return CmdCancelar_; }
QPushButton* FrmArtAlta::CmdMaestro() { asegurarCarga(); return CmdMaestro_; }
QLabel* FrmArtAlta::Label1() { asegurarCarga(); return Label1_; }
QLabel* FrmArtAlta::Label11() { asegurarCarga(); return Label11_; }
QLabel* FrmArtAlta::lbRubro(int Index) { asegurarCarga(); return lbRubro_.at(Index); }
QLabel* FrmArtAlta::lblPreciosIva() { asegurarCarga(); return lblPreciosIva_; }
QLabel* FrmArtAlta::LblProceso() { asegurarCarga(); return LblProceso_; }
QLabel* FrmArtAlta::lblMensaje() { asegurarCarga(); return lblMensaje_; }
QLabel* FrmArtAlta::Picture1() { asegurarCarga(); return Picture1_; }
QFrame* FrmArtAlta::FramAlta() { asegurarCarga(); return FramAlta_; }

int FrmArtAlta::Mostrar()
{
    // Loads before showing, so the service receives a finished form. The save and cancel commands
    // end the dialog by setting its result and hiding it; pAceptar tells the caller the same in a
    // plain flag.
    asegurarCarga();
    return Session::actual().services.dialogs->showModal(*this, QStringLiteral("FrmArtAlta"));
}

void FrmArtAlta::muestraProceso(const QString& texto)
{
    LblProceso_->setText(texto);
    // Painted at once, since the web query that often follows blocks the event loop and the text
    // would otherwise appear after it had ended.
    LblProceso_->repaint();
}

// ---------------------------------------------------------------- load and reset

void FrmArtAlta::Form_Load()
{
    // Runs once, from asegurarCarga. The heading says the article does not exist, which does not
    // hold when the form is opened from a query, so it is hidden then.
    platform::ui::centerOnScreen(*this);
    if (DesdeConsulta)
        Label1_->setVisible(false);
    Inicializa();
    mRutaImagenes = vbalta::Trim(ModGlobal::Cfg(Session::actual(), QStringLiteral("RutaImagenes")));
    // With no service to supply descriptions the cashier types them, so the description moves up
    // to follow the barcode. The choice is made at load; a setting changed later does not move it.
    if (vbalta::Trim(ModGlobal::Cfg(Session::actual(), QStringLiteral("WSArticulos"))).isEmpty())
        ordenDeTabulacion(true);
}

void FrmArtAlta::Inicializa()
{
    // Brings the form back to an empty entry. It runs at load and after each successful save, and
    // the order of the steps matters: the settings come first because later steps test them, and
    // the boxes are cleared before the VAT rate is put in.
    asegurarCarga();
    // Each step stands alone: one that fails is passed over without a word.
    const auto paso = [](const auto& hacer) {
        // Catches what derives from std::exception, so a missing setting or a box that cannot take
        // the focus does not stop the steps after it.
        try {
            hacer();
        } catch (const std::exception&) {
        }
    };
    paso([&] {
        // Read again at each reset, so a change in the configuration takes effect with the next
        // article without opening the form anew.
        mRetail = vbalta::sameText(vbalta::Trim(ModGlobal::Cfg(Session::actual(), QStringLiteral("RETAIL"))), QStringLiteral("SI"));
        mMaestroConIva =
            vbalta::sameText(vbalta::Trim(ModGlobal::Cfg(Session::actual(), QStringLiteral("MaestroArticuloConIva"))), QStringLiteral("SI"));
    });
    paso([&] { CorvPrint2::Controles().LimpiarControles(this); });
    paso([&] {
        QLineEdit* codigo = campo(QStringLiteral("Codigo"));
        CorvPrint2::Controles().SeleccionarTexto(codigo);
        codigo->setFocus();
    });
    paso([&] {
        Picture1_->clear();
        Picture1_->setToolTip(QString());
    });
    // The notice speaks only where the price is worked out with VAT on top of
    // the margin. Without that setting the price typed is stored all the same
    // as a price that includes VAT, so a notice saying it does not would be false.
    paso([&] { lblPreciosIva_->setVisible(mMaestroConIva); });
    paso([&] {
        // In retail mode prices are kept in the list, so price and margin are disabled or hidden
        // and the label says where to go. This step also hides the VAT notice, so it has to follow
        // the one above that may show it.
        if (!mRetail)
            return;
        QLineEdit* precio = campo(QStringLiteral("Precio"));
        precio->setEnabled(false);
        precio->setVisible(false);
        campo(QStringLiteral("utl_p1"))->setVisible(false);
        Label11_->setText(QStringLiteral("Precio (Modificar Lista)"));
        lbRubro_.at(4)->setVisible(false);
        lblPreciosIva_->setVisible(false);
    });
    paso([&] {
        // The configured rate is read while none is held. Once it is above or below zero it is
        // kept across resets, until AsignarDatos reads it again.
        if (mPorcIVA == Currency())
            mPorcIVA = utilesAlta().ValorMoneda(ModGlobal::Cfg(Session::actual(), QStringLiteral("PIVA")));
    });
    // Comes after the clearing step, which would otherwise leave the rate box without the proposed
    // value.
    paso([&] { campo(QStringLiteral("TasaIva"))->setText(mPorcIVA.toString()); });
    paso([&] {
        for (int i : {0, 1, 2})
            TxtDesc_.at(i)->clear();
    });
    paso([&] {
        QPalette p = LblProceso_->palette();
        p.setColor(QPalette::Window, Qt::white);
        LblProceso_->setAutoFillBackground(true);
        LblProceso_->setPalette(p);
    });
    // Ends the saving state that CmdAlta_Click began. With the remembered amounts at zero, the
    // first cost or price other than zero typed for the next article counts as a change and is
    // worked out.
    mGrabando = false;
    mPrecioAnterior = Currency();
    mCostoAnterior = Currency();
}

void FrmArtAlta::PonerCodigo()
{
    // Hands the code left in CodArtNuevo over to the barcode box and empties the member, so a
    // second call would put a blank there. The validation does not run by this alone.
    campo(QStringLiteral("Codigo"))->setText(vbalta::Trim(CodArtNuevo));
    CodArtNuevo.clear();
}

void FrmArtAlta::EnfocaProveedor()
{
    // Moving the focus is a convenience: an exception here must not turn into an error of the
    // validation that asked for it.
    try {
        if (QLineEdit* c = campo(QStringLiteral("cuentaproveedor")))
            c->setFocus();
    } catch (const std::exception&) {
    }
}

// ---------------------------------------------------------------- commands

void FrmArtAlta::CmdAlta_Click()
{
    // Checks the description, saves through AltaArticulos and then either closes or empties the
    // form. The button and F2 both come here; pAceptar holds the outcome for the caller.
    asegurarCarga();
    // A save without a description would store a nameless article, or nothing while
    // telling the caller it was saved: the cashier is told and the form stays.
    if (vbalta::Trim(txtFields_.at(1)->text()).isEmpty()) {
        pAceptar = false;
        Session::actual().msgBox(QStringLiteral("Debe informar la descripcion del articulo"), mbalta::Exclamation,
                                 QStringLiteral("Articulos"));
        txtFields_.at(1)->setFocus();
        return;
    }
    pAceptar = true;
    // While this is set, CampoValida does not recompute prices, so a box validated during the save
    // cannot alter the amounts being stored.
    mGrabando = true;
    // Returns nothing: each path through it that ends leaves mError telling whether the article
    // was stored, and that must be read before anything validates a box again.
    AltaArticulos();
    if (mError) {
        // Nothing was saved: the form keeps what the cashier typed.
        pAceptar = false;
        mGrabando = false;
        return;
    }
    Inicializa();
    // Opened from a query, the form stays up, already emptied for another article. Otherwise one
    // save ends the dialog.
    if (!DesdeConsulta) {
        setResult(QDialog::Accepted);
        hide();
    }
}

void FrmArtAlta::CmdCancelar_Click()
{
    // Discards what was typed without asking. The boxes are not cleared, so the form shows the
    // same text if it is shown again.
    pAceptar = false;
    setResult(QDialog::Rejected);
    hide();
}

// QDialog sends its own Escape handling and the window's close button through reject, so these
// ways out also leave pAceptar false.
void FrmArtAlta::reject() { CmdCancelar_Click(); }

void FrmArtAlta::setVisible(bool visible)
{
    // Showing the form loads it first, so its controls are there when it appears.
    if (visible)
        asegurarCarga();
    // Hiding must not load anything: hide() arrives here as well, with false, and goes straight to
    // the base class.
    QDialog::setVisible(visible);
}

void FrmArtAlta::CmdMaestro_Click()
{
    asegurarCarga();
    const auto paso = [](const auto& hacer) {
        try {
            hacer();
        } catch (const std::exception&) {
        }
    };
    QString descripcion, mensaje;
    bool falla = false;
    // The call does more than return a description: on success it also fills the rubro, brand and
    // unit boxes.
    paso([&] { descripcion = ObtenerDescMaestra(txtFields_.at(8)->text(), falla, mensaje); });
    // `falla` means no article was found or no barcode was given. An earlier description must not
    // stay beside a barcode it does not belong to, so the box is emptied and offered for typing.
    if (falla) {
        paso([&] {
            QLineEdit* d = campo(QStringLiteral("Descripcion"));
            d->clear();
            d->setFocus();
        });
        return;
    }
    paso([&] {
        // The label is read back to learn whether the service is configured; that notice stays in
        // view instead of being replaced by a success text. Changing its wording in
        // ObtenerDescMaestra means changing it here.
        if (!vbalta::Trim(LblProceso_->text()).startsWith(QLatin1String("NO ESTA CONFIGURADO EL WEB SERVICE DE ARTICULOS"),
                                                         Qt::CaseInsensitive))
            muestraProceso(QStringLiteral("Correcto."));
    });
    paso([&] { campo(QStringLiteral("Descripcion"))->setText(descripcion); });
    paso([&] { campo(QStringLiteral("Precio"))->setFocus(); });
}

void FrmArtAlta::Consultar()
{
    asegurarCarga();
    // Works on the box that last had the focus and not on the current focus, because clicking the
    // button has already taken the focus away from it.
    const auto it = txtFields_.find(mIndiceFoco);
    if (it == txtFields_.end())
        return;
    QLineEdit* caja = it->second;
    QString tabla = platform::ui::controlInfo(caja).Tag;
    // A box whose table is blank has no lookup (the supplier's code carries a single blank).
    if (vbalta::Trim(tabla).isEmpty())
        return;
    QString display, devuelto, aux, where;
    // A copy, since the search window moves the focus and the events that follow may change
    // mIndiceFoco before the chosen value is written back.
    const int indice = mIndiceFoco;
    const auto reportar = [](const platform::VbError& e, const QString&) { return utilesAlta().TratarError(e); };
    // Error trap: the helper library's box; Retry runs the step again, Ignore goes on.
    platform::ErrorTrap(QStringLiteral("Consultar"), platform::TrapStyle::Report, reportar)
        .run({
            [&] { Def_QConsulta::ConsultaTabla(Session::actual(), tabla, display, devuelto, aux, true, where); },
            [&] {
                // A blank answer means nothing was chosen: the box keeps its text and the second
                // step ends the run.
                if (vbalta::Trim(devuelto).isEmpty())
                    return platform::Flow::Exit;
                caja->setText(vbalta::Trim(devuelto));
                // Plays the Enter key on the box, so a value picked from the list is validated and
                // the focus moves on just as if it had been typed.
                int enter = vbkeyalta::Return;
                txtFields_KeyDown(indice, enter, 0);
                return platform::Flow::Next;
            },
        });
}

// ---------------------------------------------------------------- members of the later steps

AltaArticulo::DatosArticulo FrmArtAlta::datosDelFormulario()
{
    // The texts go out as typed; the amounts are not converted here. A field without a box gives
    // an empty text.
    const auto t = [this](const char* nombre) {
        QLineEdit* c = campo(QString::fromLatin1(nombre));
        return c ? c->text() : QString();
    };
    AltaArticulo::DatosArticulo d;
    d.IdArticulo = t("IdArticulo");
    d.Codigo = t("Codigo");
    d.Descripcion = t("Descripcion");
    d.IdRubro = t("IdRubro");
    d.IdTipo = t("IdTipo");
    d.IdUnidad = t("IdUnidad");
    // The field names are matched without regard to case. The result is used without a null test,
    // so these three description boxes must exist with those fields. They matter when the code box
    // is empty: the save can find or make the code from the text.
    d.DescRubro = descripcionDe(QStringLiteral("idRubro"))->text();
    d.DescTipo = descripcionDe(QStringLiteral("idTipo"))->text();
    d.DescUnidad = descripcionDe(QStringLiteral("idUnidad"))->text();
    d.CuentaProveedor = t("CuentaProveedor");
    d.CodigoArtProveedor = t("CodigoArtProveedor");
    d.Costo = t("Costo");
    d.Precio = t("Precio");
    d.TasaIVA = t("TasaIVA");
    d.Exento = ChkFields0_->isChecked();
    return d;
}

AltaArticulo::AjustesAlta FrmArtAlta::ajustesDeGrabacion()
{
    // Collects the settings at the moment of the save, and leaves the price class and the list in
    // mClasePrecio and mIdLista as it goes.
    AltaArticulo::AjustesAlta a;
    a.Retail = mRetail;
    const QString venta = vbalta::Trim(ModGlobal::Cfg(Session::actual(), QStringLiteral("ClasePrecioVenta")));
    // An empty setting falls back to class 1, here and for the supplier list below, so the save
    // does not get a blank class.
    a.ClasePrecio = venta.isEmpty() ? QStringLiteral("1") : venta;
    if (mRetail) {
        const QString proveedor = vbalta::Trim(ModGlobal::Cfg(Session::actual(), QStringLiteral("ClasePrecioListaProv")));
        a.ClaseListaProv = proveedor.isEmpty() ? QStringLiteral("1") : proveedor;
    }
    // The suite's purchases program keeps purchase lists.
    a.TipoLista = vbalta::sameText(Session::actual().nombreEjecutable(), QStringLiteral("BRUNDALI")) ? QStringLiteral("C")
                                                                                                    : QStringLiteral("V");
    mIdLista = pIdLista;
    a.IdLista = mIdLista;
    mClasePrecio = a.ClasePrecio;
    a.CodigoBarraAutomatico =
        vbalta::sameText(vbalta::Trim(ModGlobal::Cfg(Session::actual(), QStringLiteral("CodigoBarraAutomatico"))), QStringLiteral("SI"));
    return a;
}

AltaArticulo::OpcionesAlta FrmArtAlta::opcionesDeGrabacion()
{
    Session& s = Session::actual();
    AltaArticulo::OpcionesAlta o;
    // The message box belongs to the session. The lambda keeps a reference to it, so it must not
    // outlive the session.
    o.avisa = [&s](const QString& texto) { s.msgBox(texto, mbalta::OkOnly); };
    // Without a picture on the form no path is offered at all, and the article is stored without
    // one from here.
    if (!Picture1_->pixmap().isNull()) {
        const QString carpeta = Rt_ImgThumbs::RutaCompleta(mRutaImagenes);
        // A function and not a finished path, because a new article's code is not known until the
        // save assigns it. The folder is copied into the lambda; a code that is no valid file name
        // gives an empty path, which aplicaGrabacion takes as "no picture to write".
        o.rutaImagen = [carpeta](const QString& codigo) {
            return Rt_ImgThumbs::NombreImagenValido(codigo) ? carpeta + codigo + QStringLiteral(".jpg") : QString();
        };
    }
    o.antesDeEscribir = antesDeEscribir;
    return o;
}

void FrmArtAlta::aplicaGrabacion(const AltaArticulo::Grabacion& g)
{
    // Called after a successful save. The codes may have been found or made from the descriptions
    // during it, so they are put back in the boxes to show what was stored.
    campo(QStringLiteral("IdRubro"))->setText(g.IdRubro);
    campo(QStringLiteral("IdTipo"))->setText(g.IdTipo);
    campo(QStringLiteral("IdUnidad"))->setText(g.IdUnidad);
    campo(QStringLiteral("RutaImagen"))->setText(g.RutaImagen);
    // The picture is written once its article is: a failed save leaves no file behind.
    if (g.RutaImagen.isEmpty() || Picture1_->pixmap().isNull())
        return;
    Session& s = Session::actual();
    const auto guardaImagen = [&] {
        // The folder is created on the first picture. A failure to do so is noticed by the save of
        // the image just below, which reports it.
        QDir().mkpath(QFileInfo(g.RutaImagen).absolutePath());
        // Written in the format its extension names.
        if (!Picture1_->pixmap().toImage().save(g.RutaImagen)) {
            s.msgBox(QStringLiteral("No se pudo guardar la imagen ") + g.RutaImagen, mbalta::Exclamation);
            return;
        }
        QString guardada;
        // The thumbnail is made from the file just written, so it comes after the image is known
        // to be on disk and is skipped when that failed.
        Rt_ImgThumbs::CrearMiniatura(s, mRutaImagenes, g.RutaImagen, vbalta::Trim(g.IdArticulo), 0, guardada);
    };
    // Error trap ("AltaArticulos"): the utility library's box, then the picture is left as it is.
    platform::ErrorTrap(QStringLiteral("AltaArticulos"), platform::TrapStyle::ReportAndLeave,
                        [](const platform::VbError& e, const QString& rutina) {
                            return utilesAlta().TratarError(e, -1, rutina);
                        })
        .run({guardaImagen});
}

void FrmArtAlta::ActualizarDatos()
{
    // Saves over an article that exists. AltaArticulos reaches it after finding the barcode and
    // setting the article code box and both flags, which this method passes on without checking
    // them.
    asegurarCarga();
    utilesAlta().CursorEspera(1);
    // The guard puts the cursor back on every way out, the early return and an exception included.
    const auto fin = qScopeGuard([] { utilesAlta().CursorEspera(0); });
    const AltaArticulo::AjustesAlta a = ajustesDeGrabacion();
    const AltaArticulo::Grabacion g =
        AltaArticulo::Actualiza(Session::actual(), datosDelFormulario(), a, mEsNuevo, mExiste, opcionesDeGrabacion());
    // A save that did not happen keeps the form as it is, to be corrected and saved again.
    mError = g.resultado.rechazado();
    if (mError)
        return;
    // After the check: on a refused save the boxes must not receive codes that were not stored.
    aplicaGrabacion(g);
    if (mEsNuevo && !mExiste)
        avisaArticuloNuevo(g.IdArticulo);
}

void FrmArtAlta::AltaArticulos()
{
    // Decides between changing and adding. The barcode is looked up again at this point, since
    // another till may have stored the article after the box was validated or the text may have
    // changed without validation.
    asegurarCarga();
    Session& s = Session::actual();
    const QString codigo = campo(QStringLiteral("Codigo"))->text();
    if (!vbalta::Trim(codigo).isEmpty()) {
        platform::db::Recordset rs;
        const AltaArticulo::Busqueda b = AltaArticulo::BuscaCodigoBarra(s.gDB(), codigo, rs);
        // When the lookup fails nobody knows whether the article exists, and adding it could make
        // a second one. Nothing is saved.
        if (b == AltaArticulo::Busqueda::Fallo) {
            mError = true;
            return;
        }
        if (b == AltaArticulo::Busqueda::Encontrado) {
            // The flags follow the lookup just made, not the one from the validation.
            mEsNuevo = false;
            mExiste = true;
            // The stored article the barcode names is the one changed, whatever the code box holds.
            campo(QStringLiteral("IdArticulo"))->setText(rs.Fields(QStringLiteral("IdArticulo")).Value().toText());
            ActualizarDatos();
            return;
        }
    } else if (!vbalta::Trim(campo(QStringLiteral("Descripcion"))->text()).isEmpty()) {
        // An article without a barcode is still a new one as long as it has a description.
        mEsNuevo = true;
        mExiste = false;
    }
    // Emptied before the attempt, so after a refused save the caller does not find the code of an
    // earlier article here.
    CodArtNuevo.clear();
    utilesAlta().CursorEspera(1);
    const auto fin = qScopeGuard([] { utilesAlta().CursorEspera(0); });
    const AltaArticulo::Grabacion g =
        AltaArticulo::GrabaNuevo(s, datosDelFormulario(), ajustesDeGrabacion(), opcionesDeGrabacion());
    mError = g.resultado.rechazado();
    if (mError)
        return;
    // The code was assigned by the save. It goes to the public member for the caller and to the
    // box before aplicaGrabacion runs.
    CodArtNuevo = g.IdArticulo;
    campo(QStringLiteral("IdArticulo"))->setText(g.IdArticulo);
    aplicaGrabacion(g);
    avisaArticuloNuevo(g.IdArticulo);
}

void FrmArtAlta::avisaArticuloNuevo(const QString& IdArticulo)
{
    // The form closes or empties after the save: this is where the cashier
    // learns the article is stored and the code it answers to.
    Session::actual().msgBox(QStringLiteral("Se grabó el artículo nuevo con el código ") + vbalta::Trim(IdArticulo),
                             mbalta::Information, QStringLiteral("Articulos"));
}

QString FrmArtAlta::ObtenerDescMaestra(const QString& Codigo, bool& Falla, QString& Mensaje)
{
    // Asks the service and fills in rubro, brand and unit; the caller gets the description and
    // writes it. Falla becomes true for an empty barcode or an article the service does not know.
    // A successful answer can add rows to the lookup tables through ElCodigo, even if the article
    // itself is never saved.
    asegurarCarga();
    Session& s = Session::actual();
    muestraProceso(QStringLiteral("Consultando Base Maestra..."));
    colorProceso(QColor(255, 255, 0));
    const QString base = vbalta::Trim(ModGlobal::Cfg(Session::actual(), QStringLiteral("WSArticulos")));
    // A shop without the service is a normal case, so Falla is false and the caller goes on with
    // manual entry.
    if (base.isEmpty()) {
        // The program has no settings screen: the message names the setting itself.
        LblProceso_->setText(QStringLiteral("NO ESTA CONFIGURADO EL WEB SERVICE DE ARTICULOS,  falta la clave WSArticulos "
                                            "en la configuracion (TA_CONFIGURACION)"));
        Falla = false;
        return {};
    }
    const QString codigo = vbalta::Trim(Codigo);
    if (codigo.isEmpty()) {
        Mensaje = QStringLiteral("Debe informar el codigo.");
        s.msgBox(QStringLiteral("Debe informar el numero de Codigo de Barras"), mbalta::Critical + mbalta::OkOnly,
                 QStringLiteral("Aviso al Operador"));
        Falla = true;
        return {};
    }
    // What the label keeps when the service cannot be asked.
    LblProceso_->setText(QStringLiteral("NO SE PUDO CONECTAR AL WEB SERVICE DE ARTICULOS"));
    BaseMaestra::Respuesta r;
    // Error trap ("ObtenerDescMaestra"): a failed query goes to the utility library's
    // box; Retry asks again, any other answer leaves without a description: a reply
    // that could not be read has nothing to go on with.
    const platform::TrapResult consulta =
        platform::ErrorTrap(QStringLiteral("ObtenerDescMaestra"), platform::TrapStyle::RetryOrLeave,
                            [](const platform::VbError& e, const QString& rutina) {
                                return utilesAlta().TratarError(e, -1, rutina);
                            })
            .run({[&] {
                // Without a client the answer is refused by hand, so it takes the same way through
                // the trap as a failed transfer. The inner guard restores the cursor before any
                // message box opens.
                if (s.services.http) {
                    utilesAlta().CursorEspera(1);
                    const auto fin = qScopeGuard([] { utilesAlta().CursorEspera(0); });
                    r = BaseMaestra::Consulta(*s.services.http, base, codigo);
                } else {
                    r.resultado = comun::Resultado::Rechazado(QStringLiteral("No hay cliente HTTP"));
                }
                // Consulta reports failure in its result and does not throw for it. The trap
                // reacts to exceptions, so a refusal is turned into one; otherwise Retry could not
                // be offered.
                if (r.resultado.rechazado())
                    throw platform::VbError(platform::ErrorTrap::InternalError, r.resultado.mensaje(),
                                            QStringLiteral("ObtenerDescMaestra"));
            }});
    if (consulta.leftOnError)
        return {};
    // Reached when the service did answer, and its answer is that the barcode is unknown. That is
    // told on the label without a message box.
    if (!r.encontrado) {
        Falla = true;
        Mensaje = QStringLiteral("Actualmente el codigo informado no existe en la base maestra");
        muestraProceso(Mensaje);
        colorProceso(Qt::white);
        return {};
    }
    // Copies that can be changed: ElCodigo takes the text by reference and drops quotes and
    // commas, and the labels below show the cleaned text, the one that was searched or stored.
    QString rubro = r.descRubro;
    QString marca = r.descMarca;
    QString unidad = r.descUnidad;
    // Each call looks up the description and may insert it. A refused insert gives an empty code,
    // and the box then stays empty.
    const QString idRubro = ElCodigo(QStringLiteral("v_ta_rubros"), rubro);
    const QString idTipo = ElCodigo(QStringLiteral("V_TA_TipoArticulo"), marca);
    const QString idUnidad = ElCodigo(QStringLiteral("v_ta_unidad"), unidad);
    // Writes a code and its description as a pair. The description goes to the hidden label; in
    // the barcode validation CopiaDescripcionesDeCodigos then carries it to the visible box.
    const auto escribe = [&](const char* campoDatos, const QString& cod, const QString& descripcion) {
        const QString nombre = QString::fromLatin1(campoDatos);
        if (QLineEdit* caja = campo(nombre))
            caja->setText(cod);
        if (QLabel* etiqueta = etiquetaDe(nombre))
            etiqueta->setText(descripcion);
    };
    escribe("idRubro", idRubro, rubro);
    escribe("idTipo", idTipo, marca);
    escribe("idUnidad", idUnidad, unidad);
    colorProceso(QColor(0, 255, 0));
    muestraProceso(QStringLiteral("Encontrado..."));
    return r.descripcion;
}

void FrmArtAlta::colorProceso(const QColor& fondo)
{
    QPalette p = LblProceso_->palette();
    p.setColor(QPalette::Window, fondo);
    // A label does not paint its Window colour unless it fills its own background. The repaint is
    // immediate for the same reason as in muestraProceso.
    LblProceso_->setAutoFillBackground(true);
    LblProceso_->setPalette(p);
    LblProceso_->repaint();
}

QLabel* FrmArtAlta::etiquetaDe(const QString& DataField)
{
    asegurarCarga();
    // The first label with that field, compared without regard to case, or null. The family and
    // supplier labels can be found this way too.
    for (const auto& [i, l] : lblDesc_)
        if (vbalta::sameText(vbalta::Trim(platform::ui::controlInfo(l).DataField), DataField))
            return l;
    return nullptr;
}

QLineEdit* FrmArtAlta::descripcionDe(const QString& DataField)
{
    asegurarCarga();
    // The counterpart of etiquetaDe for the boxes that can be typed in. The supplier has no such
    // box, so its field gives null.
    for (const auto& [i, c] : TxtDesc_)
        if (vbalta::sameText(vbalta::Trim(platform::ui::controlInfo(c).DataField), DataField))
            return c;
    return nullptr;
}

void FrmArtAlta::CampoValida(QLineEdit* Caja)
{
    // Applies the rule of one box, chosen by its data field, and leaves the verdict in mError.
    // Keys, loss of focus and F2 all come through here. Branches that show their own message or
    // need none return early; the VAT rate and the supplier go on to the message box at the end.
    asegurarCarga();
    Session& s = Session::actual();
    DB_Dll& db = s.gDB();
    CorvPrint2::Utiles& u = utilesAlta();
    // Cleared at the start, so the value afterwards speaks of this box alone.
    mError = false;
    QString mensaje;
    const QString texto = Caja->text();
    const QString campoDatos = platform::ui::controlInfo(Caja).DataField;
    const auto es = [&](const char* nombre) { return vbalta::sameText(campoDatos, QString::fromLatin1(nombre)); };
    // Notes the error without showing it, so the box can open after the trapped steps have
    // finished.
    const auto falla = [&](const QString& m) {
        mError = true;
        mensaje = m;
    };
    // Error trap: a control that is not there (340) is passed over; any other error
    // goes to the database layer's box: Retry runs the step again, Ignore goes on.
    const auto reportar = [&db](const platform::VbError& e, const QString& rutina) {
        if (e.Number() == platform::vberr::ControlArrayElement)
            return platform::ui::mr::Ignore;
        return db.TratamientoErrores(e, std::nullopt, rutina);
    };
    const platform::ErrorTrap trampa(QStringLiteral("CAMPO_VALIDA"), platform::TrapStyle::Report, reportar);

    if (es("Codigo")) {
        bool buscoFallo = false;
        // Three steps, not one, because Ignore goes on with the next: a failed load of the article
        // can still be followed by the search for its picture.
        trampa.run({
            [&] {
                if (!vbalta::Trim(texto).isEmpty())
                    return platform::Flow::Next;
                // A blank barcode starts a new article, which is allowed: the save then needs just
                // the description.
                mEsNuevo = true;
                mExiste = false;
                return platform::Flow::Next;
            },
            [&] {
                if (vbalta::Trim(texto).isEmpty())
                    return platform::Flow::Next;
                const AltaArticulo::Busqueda b = AltaArticulo::BuscaCodigoBarra(db, texto, mRsArticulo);
                if (b == AltaArticulo::Busqueda::Fallo) {
                    // The lookup failed and its box was left: the barcode may well be an
                    // article, so neither the service is asked nor a new article started.
                    mError = true;
                    buscoFallo = true;
                    return platform::Flow::Exit;
                }
                if (b == AltaArticulo::Busqueda::Encontrado) {
                    // The order matters: AsignarDatos puts the codes in their boxes, VerRelacion
                    // reads the descriptions of those codes into the labels, and the copy takes
                    // them from the labels to the boxes.
                    AsignarDatos();
                    VerRelacion();
                    CopiaDescripcionesDeCodigos();
                    mEsNuevo = false;
                    mExiste = true;
                    return platform::Flow::Next;
                }
                bool fallaMaestra = false;
                QString mensajeMaestra;
                // Not in the shop's own table, so the web service is asked. Its result replaces
                // the description even when empty, and the flags make the save add an article.
                const QString descripcion = ObtenerDescMaestra(texto, fallaMaestra, mensajeMaestra);
                campo(QStringLiteral("Descripcion"))->setText(descripcion);
                CopiaDescripcionesDeCodigos();
                mEsNuevo = true;
                mExiste = false;
                return platform::Flow::Next;
            },
            [&] {
                // A picture already on the form, such as one loaded with the stored article, is
                // not downloaded again.
                if (!buscoFallo && Picture1_->pixmap().isNull())
                    DescargarImagen();
            },
        });
        return;
    }
    if (es("Utl_P1")) {
        trampa.run({[&] {
            // The true says that the margin is what was typed, so the price is the value to be
            // worked out.
            if (!mGrabando)
                RecalculaPrecios(campoDatos, true);
        }});
        return;
    }
    if (es("TasaIVA")) {
        const QString t = vbalta::Trim(texto);
        // A blank rate passes without a message here and is handed to the save as it is.
        if (t.isEmpty())
            return;
        const QString rango = QStringLiteral("Alicuota de IVA debe ser Mayor o Igual a 0 y menor o igual a 100");
        // A text that is no number would read as 0 and pass unchecked.
        if (!vbalta::IsNumeric(t)) {
            falla(rango);
        } else {
            const platform::Currency tasa = u.ValorMoneda(t);
            // Zero passes without being looked for among the enabled rates.
            if (tasa == platform::Currency())
                return;
            // The range is tested first and the enabled rates afterwards: 150 and -1 get the range
            // message, while 21 goes on to ExisteAlicuotaIVA and is refused if the configuration
            // does not list it.
            if (tasa > platform::Currency::fromInt(100) || tasa < platform::Currency())
                falla(rango);
            else if (!ModGlobal::ExisteAlicuotaIVA(Session::actual(), static_cast<float>(tasa.toDouble())))
                falla(QStringLiteral("Alicuota de IVA no habilitada en configuración"));
        }
    } else if (es("Costo") || es("Precio")) {
        // A reference, so the assignment at the end of the step updates the member that belongs to
        // the box being validated.
        platform::Currency& anterior = es("Costo") ? mCostoAnterior : mPrecioAnterior;
        // An amount no shop sells at is refused here, with the field's message,
        // before any price is computed from it.
        if (const auto malo = AltaArticulo::ImporteInvalido(es("Costo") ? AltaArticulo::CampoImporte::Costo
                                                                        : AltaArticulo::CampoImporte::Precio,
                                                            texto)) {
            falla(*malo);
            s.msgBox(mensaje, mbalta::Critical, QStringLiteral("Aviso al operador..."));
            return;
        }
        trampa.run({[&] {
            if (mGrabando)
                return;
            const platform::Currency valor = u.ValorMoneda(texto);
            // Passing through the box without changing the amount must not touch the others: a
            // recalculation would round again or replace a margin the cashier typed.
            if (valor != anterior)
                RecalculaPrecios(campoDatos, false);
            anterior = valor;
        }});
        return;
    } else if (es("IdUnidad") || es("idTipo") || es("idRubro")) {
        const char* tabla = es("IdUnidad") ? "v_ta_unidad" : es("idTipo") ? "v_ta_tipoarticulo" : "v_ta_rubros";
        const char* columna = es("IdUnidad") ? "idunidad" : es("idTipo") ? "idTipo" : "idRubro";
        trampa.run({[&] {
            const QString nombre = QString::fromLatin1(columna);
            // A known code shows its description in the hidden label and in the visible box. An
            // unknown one is no error: mError stays false and the cashier is taken to the
            // description instead.
            if (db.ExisteEnTabla(QString::fromLatin1(tabla), texto, nombre, &mRsTabla, 8, QString(), true)) {
                const QString descripcion = mRsTabla.Fields(QStringLiteral("Descripcion")).Value().toText();
                if (QLabel* l = etiquetaDe(nombre))
                    l->setText(descripcion);
                if (QLineEdit* d = descripcionDe(nombre))
                    d->setText(descripcion);
            } else if (QLineEdit* d = descripcionDe(nombre)) {
                // The description typed there finds or makes the code when the article is saved.
                d->setFocus();
            }
        }});
        return;
    } else if (es("CuentaProveedor")) {
        // The supplier is optional, so an empty box is accepted.
        if (vbalta::Trim(texto).isEmpty())
            return;
        trampa.run({[&] {
            QString codigo = texto;
            platform::db::Recordset rs;
            bool porOpcional = false;
            if (!ModGlobal::BuscaCuenta(Session::actual(), codigo, rs, true, porOpcional)) {
                falla(QStringLiteral("El Codigo Ingresado es inexistente!!!"));
                return platform::Flow::Exit;
            }
            // The account found may carry a code other than the text typed, so the box takes the
            // stored one before anything reads it.
            codigo = rs.Fields(QStringLiteral("Codigo")).Value().toText();
            Caja->setText(codigo);
            const QString tipo = u.SinNuloTexto(rs.Fields(QStringLiteral("TipoVista")).Value());
            // Accounts whose TipoVista is PR or CL are accepted; any other kind is refused with
            // the message.
            if (!vbalta::sameText(tipo, QStringLiteral("PR")) && !vbalta::sameText(tipo, QStringLiteral("CL"))) {
                falla(QStringLiteral("El Codigo Ingresado no Corresponde a un Proveedor "));
                return platform::Flow::Exit;
            }
            // Shows the supplier's name in its label, which is looked up from the code just
            // written to the box.
            VerRelacion();
            Caja->setText(codigo);
            EnfocaProveedor();
            return platform::Flow::Next;
        }});
    } else if (es("CodigoArtProveedor")) {
        if (vbalta::Trim(texto).isEmpty())
            return;
        trampa.run({[&] {
            QLineEdit* cuenta = campo(QStringLiteral("cuentaproveedor"));
            // Supplier and supplier's code are compared together, since two suppliers may use the
            // same code for different articles. The code goes through FormatoCodigo with width 25
            // before the comparison.
            QString sql = QStringLiteral("select idarticulo from v_ma_articulos where cuentaproveedor= ")
                          + DB_Dll::SQLValue(cuenta ? cuenta->text() : QString())
                          + QStringLiteral(" and codigoartproveedor=")
                          + DB_Dll::SQLValue(u.FormatoCodigo(vbalta::Trim(texto), 25));
            platform::db::Recordset rs;
            db.AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
            // This is a warning and leaves mError false. It is limited to articles not yet stored:
            // an existing one would find its own row and warn about itself.
            if (rs.State() != platform::db::ado::adStateClosed && !rs.Eof() && !mExiste)
                s.msgBox(QStringLiteral("El Codigo Ingresado para ese proveedor ya existe!!!\r\nEs solo un aviso, puede "
                                        "continuar"),
                         mbalta::Information, QStringLiteral("Atencion"));
        }});
        return;
    }
    // One box for the branches that only noted their error through `falla`.
    if (mError)
        s.msgBox(mensaje, mbalta::Critical, QStringLiteral("Aviso al operador..."));
}

void FrmArtAlta::VerRelacion()
{
    asegurarCarga();
    DB_Dll& db = Session::actual().gDB();
    // Joins labels and boxes by equal data field. The double loop goes over a handful of controls,
    // and a label without a matching box keeps its text.
    for (const auto& [il, etiqueta] : lblDesc_) {
        const platform::ui::ControlInfo de = platform::ui::controlInfo(etiqueta);
        for (const auto& [ic, caja] : txtFields_) {
            const platform::ui::ControlInfo dc = platform::ui::controlInfo(caja);
            const QString campoCaja = vbalta::Trim(dc.DataField);
            const QString tabla = vbalta::Trim(dc.Tag);
            // Boxes without a lookup table, such as the price, have no description to fetch.
            if (campoCaja.isEmpty() || tabla.isEmpty())
                continue;
            if (!vbalta::sameText(vbalta::Trim(de.DataField), campoCaja))
                continue;
            // No query is made for an empty code, and the dots replace the description of the code
            // that stood there before.
            if (vbalta::Trim(caja->text()).isEmpty()) {
                etiqueta->setText(tresPuntosAlta);
                continue;
            }
            QString columna = vbalta::Trim(de.DataField);
            QString leida;
            // The suppliers' name is read from the accounts table with fixed column names, so the
            // Tag of that label is not used. The other tables are read with the label's own field
            // and Tag.
            if (vbalta::sameText(tabla, QStringLiteral("VT_PROVEEDORES")))
                leida = db.DatosTabla(QStringLiteral("MA_CUENTAS"), caja->text(), QStringLiteral("DESCRIPCION"),
                                      QStringLiteral("CODIGO"), 8, QString(), true, false)
                            .toText();
            else
                leida = db.DatosTabla(tabla, caja->text(), de.Tag, columna, 8, QString(), true, false).toText();
            // The tooltip repeats the text because the description may be longer than the label.
            etiqueta->setText(leida);
            etiqueta->setToolTip(leida);
        }
    }
}

void FrmArtAlta::CopiaDescripcionesDeCodigos()
{
    // An empty code's label shows only "..."; copied into its description box
    // it would be saved as a new code named "...". An empty code keeps an
    // empty description and stays empty.
    for (int i : {0, 1, 2}) {
        // Labels and description boxes 0 to 2 share their numbering, and the label's field leads
        // to the code box that decides.
        const QString campoCodigo = platform::ui::controlInfo(lblDesc_.at(i)).DataField;
        const QLineEdit* codigo = campo(campoCodigo);
        const bool vacio = !codigo || vbalta::Trim(codigo->text()).isEmpty();
        TxtDesc_.at(i)->setText(vacio ? QString() : lblDesc_.at(i)->text());
    }
}

QString FrmArtAlta::ElCodigo(const QString& Tabla, QString& Descripcion)
{
    // Joins the form to CodigosMaestros with the session's database and message box. The number of
    // repetitions stays at its default, and Descripcion comes back cleaned.
    Session& s = Session::actual();
    CodigosMaestros::Opciones o;
    o.avisa = [&s](const QString& texto) { s.msgBox(texto, mbalta::OkOnly); };
    return CodigosMaestros::ElCodigo(s.gDB(), Tabla, Descripcion, o);
}

// ---------------------------------------------------------------- prices and the article shown

void FrmArtAlta::RecalculaPrecios(const QString& Campo, bool MargenIngresado)
{
    // Reads the boxes, lets PreciosArticulo compute, and writes back what it returns. `Campo`
    // names the box that was changed and MargenIngresado tells whether the margin is the value to
    // start from.
    asegurarCarga();
    CorvPrint2::Utiles& u = utilesAlta();
    const auto valor = [&](const char* nombre) {
        QLineEdit* c = campo(QString::fromLatin1(nombre));
        return c ? u.ValorMoneda(c->text()) : Currency();
    };
    PreciosArticulo::Cajas cajas;
    // The four amounts are needed together: if one cannot be read, nothing is changed.
    try {
        cajas.costo = valor("Costo");
        cajas.precio = valor("Precio");
        cajas.margen = valor("UTL_P1");
        cajas.tasa = valor("TasaIva");
    } catch (const std::exception&) {
        return;
    }
    // VAT enters the sum when the setting asks for it and the article is not exempt.
    cajas.aplicaIva = !ChkFields0_->isChecked() && mMaestroConIva;
    // Stays zero when the setting cannot be read; the calculation then has just the rate of the
    // box.
    Currency tasaConfigurada;
    try {
        tasaConfigurada = u.ValorMoneda(ModGlobal::Cfg(Session::actual(), QStringLiteral("PIVA")));
    } catch (const std::exception&) {
    }
    const auto formatea = [](Currency c) {
        return ModGlobal::FormateaNumero(Session::actual().configuracion(), c.toString(), platform::Variant(-1), false).toText();
    };
    const PreciosArticulo::Recalculo r =
        PreciosArticulo::RecalculaPrecios(Campo, MargenIngresado, cajas, tasaConfigurada, formatea);
    // The boxes keep their amounts, since none can be worked out without a rate.
    if (r.sinAlicuota) {
        Session::actual().msgBox(PreciosArticulo::AlicuotaNoHabilitada, mbalta::Exclamation, QStringLiteral("Articulos"));
        return;
    }
    if (r.precio) {
        campo(QStringLiteral("Precio"))->setText(formatea(*r.precio));
        // A price set by the program counts as already seen. Otherwise leaving the price box would
        // look like a change and start another calculation.
        mPrecioAnterior = *r.precio;
    }
    if (r.margen)
        campo(QStringLiteral("UTL_P1"))->setText(*r.margen);
}

bool FrmArtAlta::muestraImagenArticulo(const QString& ruta)
{
    // False sends the caller on to its next candidate. True means the file exists, even if
    // AsignarFoto then reported that it holds no valid image.
    if (!ModGlobal::ExisteArchivo(platform::os::WinPath(ruta)))
        return false;
    AsignarFoto(ruta);
    return true;
}

void FrmArtAlta::AsignarDatos()
{
    asegurarCarga();
    Session& s = Session::actual();
    CorvPrint2::Utiles& u = utilesAlta();
    // A class outside 1-8 names no price column: the price would be left blank and the save would write nowhere.
    const std::optional<int> clase = PreciosArticulo::ClasesDePrecioHabilitadas(s, mRetail);
    if (!clase) {
        s.msgBox(PreciosArticulo::ClaseNoHabilitada, mbalta::Exclamation, QStringLiteral("Articulos"));
        return;
    }
    // The checked class is kept as text because it is joined to the column name below.
    mClasePrecio = QString::number(*clase);
    mExiste = true;
    const auto paso = [](const auto& hacer) {
        try {
            hacer();
        } catch (const std::exception&) {
        }
    };
    paso([&] {
        CorvPrint2::CamposFila fila;
        // The row is copied into name and value pairs, which CargarControles matches with the
        // boxes.
        for (int i = 0; i < mRsArticulo.FieldCount(); ++i)
            fila.emplace_back(mRsArticulo.Fields(i).Name(), mRsArticulo.Fields(i).Value());
        CorvPrint2::Controles().CargarControles(arregloCampos(), fila);
    });
    paso([&] { muestraProceso(QStringLiteral("EL PRODUCTO YA EXISTE EN LA BASE DE DATOS")); });
    paso([&] { CodArtNuevo = campo(QStringLiteral("IdArticulo"))->text(); });
    paso([&] {
        // The table has a price column per class, so class 2 reads Precio2. The box's own field is
        // plain Precio, which is why it is filled apart. A Null leaves the box as the load left
        // it.
        const platform::Variant precio = mRsArticulo.Fields(QStringLiteral("Precio") + mClasePrecio).Value();
        if (!precio.isNull())
            campo(QStringLiteral("Precio"))->setText(u.SinNuloTexto(precio));
    });
    paso([&] {
        // The stored rate stays when it is one; otherwise the shop's rate is read again and shown.
        QLineEdit* tasa = campo(QStringLiteral("TasaIva"));
        const QString texto = vbalta::Trim(tasa->text());
        if (!vbalta::IsNumeric(texto) || u.ValorMoneda(texto) == Currency()) {
            mPorcIVA = u.ValorMoneda(ModGlobal::Cfg(Session::actual(), QStringLiteral("PIVA")));
            tasa->setText(mPorcIVA.toString());
        }
    });
    // The remembered amounts are those just loaded, so walking through the boxes without changing
    // them recomputes nothing. It has to follow the filling of both boxes.
    paso([&] { mPrecioAnterior = u.ValorMoneda(campo(QStringLiteral("Precio"))->text()); });
    paso([&] { mCostoAnterior = u.ValorMoneda(campo(QStringLiteral("Costo"))->text()); });
    // Works through the loaded price as if it had been typed. The stored amounts and the rate must
    // be in their boxes by now.
    paso([&] { RecalculaPrecios(QStringLiteral("Precio"), false); });
    paso([&] {
        // The picture the row names; else the one the saves store under the article code;
        // else one named after the barcode.
        QLineEdit* ruta = campo(QStringLiteral("RutaImagen"));
        const QString guardada = vbalta::Trim(ruta->text());
        if (!guardada.isEmpty() && muestraImagenArticulo(guardada))
            return;
        // Without a configured picture folder the program's own is searched. AgregarBarra prepares
        // the folder for the file name joined to it below.
        QString base = Rt_ImgThumbs::RutaCompleta(mRutaImagenes);
        if (base.isEmpty())
            base = Rt_ImgThumbs::CarpetaAplicacion();
        base = u.AgregarBarra(base);
        // Article 123 with barcode 779 is searched as 123.bmp, 123.jpg, 779.bmp and 779.jpg, and
        // the first file that exists ends the search. Names that are not valid for a file are
        // passed over.
        for (const QString& nombre : {vbalta::Trim(campo(QStringLiteral("IdArticulo"))->text()),
                                      vbalta::Trim(campo(QStringLiteral("Codigo"))->text())}) {
            if (!Rt_ImgThumbs::NombreImagenValido(nombre))
                continue;
            for (const char* extension : {".bmp", ".jpg"}) {
                const QString archivo = base + nombre + QLatin1String(extension);
                if (muestraImagenArticulo(archivo)) {
                    // The path found is noted in the hidden box, which held none or one that no
                    // longer leads to a file.
                    ruta->setText(archivo);
                    return;
                }
            }
        }
    });
}

// ---------------------------------------------------------------- pictures

void FrmArtAlta::AsignarFoto(const QString& Ruta)
{
    asegurarCarga();
    try {
        QString local = platform::os::WinPath(Ruta);
        if (ModGlobal::PuedeAbrirArchivo(local)) {
            QImageReader lector(local);
            // The format is taken from the content, so a file whose extension does not match its
            // format can still be shown.
            lector.setDecideFormatFromContent(true);
            const QImage imagen = lector.read();
            // Thrown to reach the handler below, which shows the description and clears the
            // picture.
            if (imagen.isNull())
                throw platform::VbError(481, QStringLiteral("La imagen no es valida: ") + Ruta,
                                        QStringLiteral("AsignarFoto"));
            Picture1_->setPixmap(QPixmap::fromImage(imagen));
            Picture1_->setToolTip(Ruta);
        } else {
            // A file that cannot be opened changes the tooltip alone; whatever picture was shown
            // remains.
            Picture1_->setToolTip(QStringLiteral("No existe el archivo..."));
        }
        Picture1_->repaint();
    } catch (const platform::VbError& e) {
        Session::actual().msgBox(e.Description(), mbalta::Critical, QStringLiteral("Aviso al operador!!!"));
        Picture1_->clear();
    }
}

void FrmArtAlta::DescargarImagen()
{
    // Brings the barcode's picture from the image server into Picture1_. Each way out explains
    // itself in lblMensaje_ and not in a message box, as a missing picture does not hinder the
    // entry.
    asegurarCarga();
    Session& s = Session::actual();
    lblMensaje_->setText(QStringLiteral("Descargando imagen..."));
    const QString servidor = vbalta::Trim(ModGlobal::Cfg(Session::actual(), QStringLiteral("WSImagenes")));
    if (servidor.isEmpty()) {
        lblMensaje_->setText(QStringLiteral("NO ESTA CONFIGURADO EL SERVIDOR DE IMAGENES (clave WSImagenes)"));
        return;
    }
    QLineEdit* caja = campo(QStringLiteral("Codigo"));
    QString codigo = caja->text();
    // With an empty barcode box the operator is asked. Cancelling gives no value, which becomes an
    // empty text and ends with the notice below.
    if (vbalta::Trim(codigo).isEmpty())
        codigo = s.inputBox(QStringLiteral("Ingrese el codigo de barras"), QStringLiteral("Codigo de Barra")).value_or(QString());
    codigo = vbalta::Trim(codigo);
    if (codigo.isEmpty()) {
        lblMensaje_->setText(QStringLiteral("para descargar la imagen debe informar el codigo de barras..."));
        return;
    }
    // An answer typed in the input box becomes the article's barcode too.
    caja->setText(codigo);
    std::optional<QImage> imagen;
    {
        // The block limits the waiting cursor to the transfer, so it is back to normal before the
        // result is shown.
        utilesAlta().CursorEspera(1);
        const auto fin = qScopeGuard([] { utilesAlta().CursorEspera(0); });
        lblMensaje_->setText(QStringLiteral("Descargando imagen..."));
        if (s.services.http)
            imagen = ImagenArticulo::DescargaImagen(*s.services.http, servidor, codigo);
    }
    // Covers both a picture that could not be had and a session without an HTTP client.
    if (!imagen) {
        lblMensaje_->setText(QStringLiteral("No se encontro la imagen para el Codigo ") + codigo);
        return;
    }
    lblMensaje_->setText(QStringLiteral("Imagen descargada con exito..."));
    // Held in memory for now. It is written to disk by aplicaGrabacion, once the article has been
    // stored.
    Picture1_->setPixmap(QPixmap::fromImage(*imagen));
}

// ---------------------------------------------------------------- keys and field events

void FrmArtAlta::Form_KeyDown(int& KeyCode, int /*Shift*/)
{
    asegurarCarga();
    // Handles the form's own keys, from a data box through eventFilter or from other controls
    // through keyPressEvent. A KeyCode set to zero tells the caller that the key has been used up.
    switch (KeyCode) {
    case vbkeyalta::F1 + 1: {   // F2
        // The box being edited is validated first, as a click on the button does, and a
        // box that fails keeps the save from running.
        const int i = indiceDe(focusWidget());
        // A box already confirmed by a key has its flag off and is not validated twice. The
        // description (1) is left out because CmdAlta_Click checks it itself.
        if (i >= 0 && i != 1 && causaValidacion_[i]) {
            CampoValida(txtFields_.at(i));
            if (mError)
                break;
        }
        // The key does what the button does, so it does nothing when the button cannot be used.
        if (platform::ui::isAvailable(CmdAlta_))
            CmdAlta_Click();
        break;
    }
    case vbkeyalta::Escape:
        CmdCancelar_Click();
        // The form is closed: the box it was typed in neither validates nor moves on.
        KeyCode = 0;
        break;
    case vbkeyalta::F7:
        CmdMaestro_Click();
        break;
    case vbkeyalta::F5:
        Consultar();
        break;
    default:
        break;
    }
}

void FrmArtAlta::txtFields_GotFocus(int Index)
{
    QLineEdit* caja = txtFields_.at(Index);
    // Remembered for Consultar, which needs the box after the focus has gone to a button.
    mIndiceFoco = Index;
    colorDeCaja(caja, cianFoco);
    // Selects from the start for as many characters as the trimmed text has, so typing replaces
    // the value.
    caja->setSelection(0, static_cast<int>(vbalta::Trim(caja->text()).size()));
    // Entering a box makes it liable to validation again, even if it was confirmed on an earlier
    // visit.
    causaValidacion_[Index] = true;
}

void FrmArtAlta::txtFields_LostFocus(int Index)
{
    try {
        // Takes the focus colour off again; a failure to do so must not disturb the change of
        // focus.
        colorDeCaja(txtFields_.at(Index), Qt::white);
    } catch (const std::exception&) {
    }
}

void FrmArtAlta::colorDeCaja(QLineEdit* caja, const QColor& fondo)
{
    QPalette p = caja->palette();
    p.setColor(QPalette::Base, fondo);
    // The text is set to black as well, so it stays readable on cyan and white whatever the
    // system's colours are.
    p.setColor(QPalette::Text, Qt::black);
    caja->setPalette(p);
}

void FrmArtAlta::txtFields_KeyDown(int Index, int& KeyCode, int /*Shift*/)
{
    // Ordinary typing ends here; only the keys EsTeclaNavegacion accepts confirm a box.
    if (!CorvPrint2::Controles().EsTeclaNavegacion(KeyCode))
        return;
    CampoValida(txtFields_.at(Index));
    // The box has been validated by this key, so the loss of focus that follows must not do it
    // again and show a message twice.
    causaValidacion_[Index] = false;
    if (mError)
        return;
    // Enter moves to the next control of the tab order; the other keys stay.
    if (KeyCode == vbkeyalta::Return) {
        focusNextChild();
        // Zero marks the Enter as used, so it does not go on to the box or the dialog.
        KeyCode = 0;
    }
}

void FrmArtAlta::txtFields_KeyPress(int Index, int& KeyAscii)
{
    // If the filter throws, the key is passed on as typed instead of being lost or left half
    // changed.
    const int tecleada = KeyAscii;
    try {
        CorvPrint2::Controles().FiltrarTecla(txtFields_.at(Index), KeyAscii);
    } catch (const std::exception&) {
        KeyAscii = tecleada;
    }
}

void FrmArtAlta::txtFields_Validate(int Index)
{
    // The description is validated only by its keys.
    if (Index != 1 && causaValidacion_[Index])
        CampoValida(txtFields_.at(Index));
}

bool FrmArtAlta::eventFilter(QObject* watched, QEvent* event)
{
    // Turns Qt events of the data boxes into the form's own handlers. Returning true keeps the
    // event from the box; leaving the switch lets the box receive it as usual.
    const int indice = indiceDe(watched);
    if (indice < 0)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn: {
        // The box takes the focus its own way first, then the form colours it and chooses the selection.
        static_cast<QObject*>(txtFields_.at(indice))->event(event);
        txtFields_GotFocus(indice);
        // A click that brought the focus would put the cursor where it landed and
        // drop the selection: a number box is selected whole once the click is done,
        // so what is typed replaces it.
        seleccionAlSoltar_ = static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason
                             && platform::ui::controlInfo(txtFields_.at(indice)).Content
                                    == platform::ui::ContentKind::Number;
        // The box has already processed the event in the direct call above; letting it through
        // would process it a second time and undo the selection.
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (!seleccionAlSoltar_)
            break;
        // The flag serves one click: later clicks in the same box place the cursor normally.
        seleccionAlSoltar_ = false;
        // The box ends the click its own way first (a click inside a selection drops it).
        static_cast<QObject*>(txtFields_.at(indice))->event(event);
        txtFields_.at(indice)->selectAll();
        return true;
    }
    case QEvent::FocusOut: {
        // Validate runs when the focus goes to a control that causes validation:
        // every control but a box already confirmed with a key.
        // Only a move to another control of this form validates: a form that hides or
        // loses the window's activation leaves its box as it is.
        QWidget* siguiente = QApplication::focusWidget();
        // Qt has already moved the focus when FocusOut arrives, so focusWidget names the control
        // being entered. Null means the focus left the application.
        const int destino = indiceDe(siguiente);
        const bool causa = siguiente && isAncestorOf(siguiente) && (destino < 0 || causaValidacion_[destino]);
        // The cancel button never validates, so a wrong value cannot hold the operator in the
        // form.
        if (causa && siguiente != CmdCancelar_)
            txtFields_Validate(indice);
        // Runs after the validation and whatever its outcome, since the box has lost the focus in
        // either case.
        txtFields_LostFocus(indice);
        break;
    }
    case QEvent::KeyPress: {
        auto* tecla = static_cast<QKeyEvent*>(event);
        // The three handlers are given as form, box key and typed character. A true result means
        // the key was used up and the box must not see it.
        if (platform::ui::routeBoxKey(*tecla, txtFields_.at(indice),
                                      {[this](int& c, int s) { Form_KeyDown(c, s); },
                                       [&](int& c, int s) { txtFields_KeyDown(indice, c, s); },
                                       [&](int& a) { txtFields_KeyPress(indice, a); }}))
            return true;
        // The function keys are the form's alone: the box never takes them.
        const int codigo = platform::ui::vbKeyCode(tecla->key(), tecla->modifiers());
        if (codigo >= vbkeyalta::F1 && codigo <= vbkeyalta::F12)
            return true;
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void FrmArtAlta::keyPressEvent(QKeyEvent* event)
{
    // Receives the keys pressed while a button or another control that is no data box has the
    // focus, so F2, F5, F7 and Escape work there too.
    int codigo = platform::ui::vbKeyCode(event->key(), event->modifiers());
    Form_KeyDown(codigo, platform::ui::vbShiftMask(event->modifiers()));
    // Stops here for keys already dealt with. Escape comes back as zero; passing it on would make
    // QDialog reject the form a second time.
    if (codigo == 0 || (codigo >= vbkeyalta::F1 && codigo <= vbkeyalta::F12))
        return;
    QDialog::keyPressEvent(event);
}
