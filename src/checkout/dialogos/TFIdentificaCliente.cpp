/*
 * Holds the customer identification dialog, whose fields are plain string properties. They are
 * filled either by looking up the typed CPF/CNPJ or by the TFImportaCliente search, and are
 * checked on confirm before the dialog closes with mrOk. The caller then moves them into the
 * recipient through IdCliente and PreencheDestinatario.
 */
#include "checkout/dialogos/TFIdentificaCliente.h"

#include "Util/Biblioteca.h"
#include "Util/Interacao.h"
#include "app/Contexto.h"
#include "checkout/dialogos/ApoioDialogos.h"
#include "checkout/dialogos/SessaoDialogos.h"
#include "checkout/dialogos/TFImportaCliente.h"

TFIdentificaCliente::TFIdentificaCliente(QObject* pai) : TelaConfirmacao(pai) {
    PedeFoco("editCpfCnpj");
}

void TFIdentificaCliente::SaiCpfCnpj() {
    // Normalised the same way Confirma stores it (trimmed, upper case) so the lookup matches. An
    // unknown document leaves ID and name as they were.
    const QString documento = editCpfCnpj.trimmed().toUpper();
    if (documento.isEmpty())
        return;
    const std::optional<ClienteDocumento> cliente = ClientePorCpfCnpj(documento);
    if (!cliente)
        return;
    editIDCliente = QString::number(cliente->id);
    editNome = cliente->nome;
    emit Alterada();
}

void TFIdentificaCliente::EnterCpfCnpj() {
    if (editCpfCnpj.isEmpty())
        Localizar();
    else
        PedeFoco("Edit1");
}

void TFIdentificaCliente::Localizar() {
    TFImportaCliente pesquisa;
    // The search's Origem sets its checks: from installments it demands a valid document and fills
    // VendaAtual itself.
    pesquisa.Origem = DoParcelamento ? TFImportaCliente::OrigemPesquisa::Parcelamento
                                     : TFImportaCliente::OrigemPesquisa::IdentificaCliente;
    if (GetInteracao().AbreTelaModal(pesquisa) != mrOk)
        return;
    editIDCliente = QString::number(pesquisa.Id);
    editNome = pesquisa.Nome;
    editCpfCnpj = pesquisa.CpfCnpj;
    Edit1 = pesquisa.InscricaoEstadual;
    editEndereco = pesquisa.Endereco;
    emit Alterada();
}

void TFIdentificaCliente::Confirma() {
    // Document validity is checked first, and focus returns to the field so the user can correct
    // it.
    if (!CpfCnpjValido(editCpfCnpj.trimmed())) {
        MensagemAviso("CPF ou CNPJ Inválido!", "Informação do Sistema", true);
        PedeFoco("editCpfCnpj");
        return;
    }
    bool ok = true;
    // Dots are stripped as in IdCliente, so "1.234" is checked as 1234. An empty ID passes and
    // later reads as 0.
    const QString id = QString(editIDCliente).remove('.').trimmed();
    if (!id.isEmpty())
        id.toInt(&ok);
    if (!ok) {
        MensagemAviso("Código do cliente inválido: informe só números no campo ID.", "Informação do Sistema",
                      true);
        PedeFoco("editIDCliente");
        return;
    }
    // The stored document is normalised only on success, so a refused entry keeps what the user
    // typed.
    editCpfCnpj = editCpfCnpj.trimmed().toUpper();
    Fecha(mrOk);
}

// Only F11 is handled here; every other key goes to the base dialog.
bool TFIdentificaCliente::TeclaPressionada(int tecla, Qt::KeyboardModifiers modificadores) {
    if (tecla != Qt::Key_F11)
        return TelaConfirmacao::TeclaPressionada(tecla, modificadores);
    Localizar();
    return true;
}

int TFIdentificaCliente::IdCliente() const {
    return QString(editIDCliente).remove('.').trimmed().toInt();
}

// The :: prefix reaches the free function from SessaoDialogos, which this member's own name hides.
void TFIdentificaCliente::PreencheDestinatario(TNfeDestinatarioVO& destinatario) const {
    ::PreencheDestinatario(destinatario, IdCliente(), editNome, editCpfCnpj, Edit1);
}
