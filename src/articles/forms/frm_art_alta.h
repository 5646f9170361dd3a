#pragma once
// The article registration form: an article registered from its barcode at the
// till, or, when an article already has that barcode, that article shown with
// its stored price, margin and picture so that its save changes it instead of
// making a twin. The cashier fills or fetches the description, VAT rate, cost,
// margin, sale price, unit, rubro, brand and supplier, and saves with F2.
//
// No other window opens it yet: it stands ready for a caller through its public
// variables (pAceptar, CodArtNuevo, pIdLista, DesdeConsulta) and operations.
// Like the suite's forms it loads on the first touch of one of its controls or
// when shown; save and cancel hide it, and a later showing finds it as it was left.
//
// A barcode left or confirmed shows its stored article, or asks the articles
// web service (ObtenerDescMaestra), whose descriptions become rubro, brand and
// unit codes (ElCodigo); every other box is checked as it is left (CampoValida).
// F2 saves (AltaArticulos): a barcode an article has updates that article
// (ActualizarDatos); any other is a new article under the next free code. Each
// save is one transaction, and the picture is written once it is committed.

#include "articles/alta_articulo.h"
#include "platform/basic/currency.h"
#include "platform/db/recordset.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <map>
#include <vector>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class FrmArtAlta : public QDialog {
    Q_OBJECT
public:
    explicit FrmArtAlta(QWidget* parent = nullptr);
    ~FrmArtAlta() override;

    // ---- public variables
    // True after the save command ran a save, False after cancel.
    bool pAceptar = false;
    // In: the barcode PonerCodigo writes into the barcode box. Out: the article
    // code of the article last shown or inserted.
    QString CodArtNuevo;
    // The price list the saves work with.
    QString pIdLista;
    // Opened from a query rather than for a barcode not found: no red heading,
    // and the form stays open after a save.
    bool DesdeConsulta = false;

    // ---- public operations, in the form's order
    void AsignarDatos();
    void AsignarFoto(const QString& Ruta);
    void Inicializa();
    void PonerCodigo();
    void ActualizarDatos();
    void AltaArticulos();
    // The article's description from the articles web service ("" when not found,
    // not configured or failed); fills the rubro, brand and unit codes and labels.
    QString ObtenerDescMaestra(const QString& Codigo, bool& Falla, QString& Mensaje);
    void CmdCancelar_Click();
    void CmdMaestro_Click();
    void CampoValida(QLineEdit* Caja);
    void EnfocaProveedor();
    void VerRelacion();
    // The code of a description in a code table, made and stored when new (see
    // CodigosMaestros::ElCodigo); the description loses its double quotes and commas.
    QString ElCodigo(const QString& Tabla, QString& Descripcion);

    // ---- the form's own routines and events
    void RecalculaPrecios(const QString& Campo, bool MargenIngresado);
    void CmdAlta_Click();
    void Consultar();
    void DescargarImagen();
    void Form_Load();
    void Form_KeyDown(int& KeyCode, int Shift);
    void txtFields_GotFocus(int Index);
    void txtFields_LostFocus(int Index);
    void txtFields_KeyDown(int Index, int& KeyCode, int Shift);
    void txtFields_KeyPress(int Index, int& KeyAscii);
    void txtFields_Validate(int Index);

    // ---- controls; each accessor loads the form first
    QLineEdit* txtFields(int Index);
    // The box of txtFields whose data field is the name (letter case ignored); null when none.
    QLineEdit* campo(const QString& DataField);
    QLineEdit* TxtDesc(int Index);
    QLabel* lblDesc(int Index);
    QCheckBox* ChkFields(int Index);
    QPushButton* CmdAlta();
    QPushButton* CmdConsultar();
    QPushButton* CmdCancelar();
    QPushButton* CmdMaestro();
    QLabel* Label1();
    QLabel* Label11();
    QLabel* lbRubro(int Index);
    QLabel* lblPreciosIva();
    QLabel* LblProceso();
    QLabel* lblMensaje();
    QLabel* Picture1();
    QFrame* FramAlta();

    // Shows the form modally through the session's dialog service.
    int Mostrar();
    // Showing the form loads it first.
    void setVisible(bool visible) override;
    bool cargado() const { return cargado_; }

    // The article's row found by its barcode (the barcode validation leaves it
    // on its row); AsignarDatos shows it.
    platform::db::Recordset mRsArticulo;
    // The row of the last unit, brand or rubro code looked up.
    platform::db::Recordset mRsTabla;

    // Runs before each statement a save writes, with its number (tests inject failures).
    std::function<void(int)> antesDeEscribir;

    // ---- state the other routines share (read by tests)
    bool error() const { return mError; }
    bool grabando() const { return mGrabando; }
    bool existe() const { return mExiste; }
    bool esNuevo() const { return mEsNuevo; }
    int indiceFoco() const { return mIndiceFoco; }
    platform::Currency precioAnterior() const { return mPrecioAnterior; }
    platform::Currency costoAnterior() const { return mCostoAnterior; }
    platform::Currency porcIva() const { return mPorcIVA; }
    const QString& rutaImagenes() const { return mRutaImagenes; }
    const QString& clasePrecio() const { return mClasePrecio; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void asegurarCarga();
    void construye();
    void ordenDeTabulacion(bool descripcionTrasCodigo);
    AltaArticulo::DatosArticulo datosDelFormulario();
    AltaArticulo::AjustesAlta ajustesDeGrabacion();
    AltaArticulo::OpcionesAlta opcionesDeGrabacion();
    void aplicaGrabacion(const AltaArticulo::Grabacion& g);
    void muestraProceso(const QString& texto);
    void colorProceso(const QColor& fondo);
    QLabel* etiquetaDe(const QString& DataField);
    QLineEdit* descripcionDe(const QString& DataField);
    void colorDeCaja(QLineEdit* caja, const QColor& fondo);
    bool muestraImagenArticulo(const QString& ruta);
    std::vector<QObject*> arregloCampos() const;
    int indiceDe(const QObject* o) const;
    // The rubro, brand and unit descriptions from their codes' labels.
    void CopiaDescripcionesDeCodigos();
    // Tells the cashier the code a new article was saved under.
    void avisaArticuloNuevo(const QString& IdArticulo);

    bool cargado_ = false;
    bool construido_ = false;

    int mIndiceFoco = 0;
    bool mError = false;
    QString mIdLista;
    QString mClasePrecio;
    bool mEsNuevo = false;
    bool mExiste = false;
    platform::Currency mPorcIVA;
    bool mGrabando = false;
    bool mMaestroConIva = false;
    platform::Currency mPrecioAnterior;
    platform::Currency mCostoAnterior;
    bool mRetail = false;
    QString mRutaImagenes;

    std::map<int, QLineEdit*> txtFields_;
    std::map<int, bool> causaValidacion_;
    // A number box took the focus by a click: it is selected whole when the click ends.
    bool seleccionAlSoltar_ = false;
    std::map<int, QLineEdit*> TxtDesc_;
    std::map<int, QLabel*> lblDesc_;
    std::map<int, QLabel*> lbRubro_;
    QCheckBox* ChkFields0_ = nullptr;
    QFrame* FramAlta_ = nullptr;
    QPushButton* CmdAlta_ = nullptr;
    QPushButton* CmdConsultar_ = nullptr;
    QPushButton* CmdCancelar_ = nullptr;
    QPushButton* CmdMaestro_ = nullptr;
    QLabel* Label1_ = nullptr;
    QLabel* Label2_ = nullptr;
    QLabel* Label3_ = nullptr;
    QLabel* Label11_ = nullptr;
    QLabel* lblPreciosIva_ = nullptr;
    QLabel* LblProceso_ = nullptr;
    QLabel* lblMensaje_ = nullptr;
    QLabel* Picture1_ = nullptr;
    QLabel* Image1_ = nullptr;
};
