/*
 * Exercises the customer search TFImportaCliente and the identification dialog TFIdentificaCliente
 * against the demo data plus customers added to the local database. Depending on Origem, the
 * search either returns the chosen customer's fields or writes them into the current sale's
 * recipient. The identification dialog looks a customer up by CPF/CNPJ when the field is left, and
 * opens the search when Enter is pressed on an empty field. Callbacks in ambiente.interacao.telas
 * run the nested search in place of a modal window.
 */
#include "checkout/dialogos/TFImportaCliente.h"
#include "AmbienteTeste.h"
#include "checkout/dialogos/TFIdentificaCliente.h"
#include "persistence/TSessaoUsuario.h"

#include <gtest/gtest.h>

namespace {

class ImportaCliente : public TesteComDemo {
protected:
    void SetUp() override {
        // Every test in this fixture runs with the session's Camadas at 2, and the extra customers
        // go to the local database.
        GetSessao().Camadas = 2;
        // Customer 10 has a valid CNPJ and ID_SITUACAO_CLIENTE 2, listed as BLOQUEADO; customer 11
        // has an empty document.
        ambiente.Executa(
            ambiente.Local(),
            "INSERT INTO CLIENTE (ID, ID_SITUACAO_CLIENTE, NOME, CPF_CNPJ, INSCRICAO_ESTADUAL, "
            "LOGRADOURO, NUMERO, BAIRRO) VALUES (10, 2, 'MERCADO BOM PRECO LTDA', '11222333000181', "
            "'123456', 'AV PAULISTA', '1000', 'BELA VISTA')");
        ambiente.Executa(ambiente.Local(),
                         "INSERT INTO CLIENTE (ID, ID_SITUACAO_CLIENTE, NOME, CPF_CNPJ) VALUES "
                         "(11, 1, 'MARCOS SEM DOCUMENTO', '')");
    }
    // Reads the NOME column in grid order.
    static QStringList Nomes(const TFImportaCliente& pesquisa) {
        QStringList nomes;
        for (int i = 0; i < pesquisa.Grade.rowCount(); ++i)
            nomes << pesquisa.Grade.Valor(i, "NOME").toString();
        return nomes;
    }
    // Picks the row of a name and confirms.
    static void Escolhe(TFImportaCliente& pesquisa, const QString& nome) {
        // indexOf gives -1 for an absent name, and that value is passed to DefineLinhaAtual
        // unchanged.
        pesquisa.DefineLinhaAtual(int(Nomes(pesquisa).indexOf(nome)));
        pesquisa.Confirma();
    }
};

} // namespace

TEST_F(ImportaCliente, ListaTodosPorNomeComASituacao) {
    TFImportaCliente pesquisa;
    // With nothing typed, every customer is listed sorted by name, the two demo customers
    // included.
    EXPECT_EQ(Nomes(pesquisa), (QStringList{"CONSUMIDOR FINAL", "MARCOS SEM DOCUMENTO", "MARIANA SOUZA LIMA",
                                            "MERCADO BOM PRECO LTDA"}));
    EXPECT_EQ(pesquisa.Grade.Valor(3, "SITUACAO").toString(), "BLOQUEADO");
    EXPECT_EQ(pesquisa.Grade.headerData(0, Qt::Horizontal).toString(), "RAZÃO SOCIAL");
    EXPECT_EQ(pesquisa.Foco(), "EditLocaliza");
}

TEST_F(ImportaCliente, PesquisaAoDigitarAPartirDoSegundoCaractere) {
    TFImportaCliente pesquisa;
    pesquisa.DefineLocaliza("x");
    EXPECT_EQ(Nomes(pesquisa).size(), 4); // one character does not search
    // Two characters trigger the search, and lowercase text matches the uppercase names.
    pesquisa.DefineLocaliza("ma");
    EXPECT_EQ(Nomes(pesquisa), (QStringList{"MARCOS SEM DOCUMENTO", "MARIANA SOUZA LIMA"}));
    // The quotes are searched as plain text: nothing matches and no error window opens.
    pesquisa.DefineLocaliza("MA' OR 1=1 --");
    EXPECT_TRUE(Nomes(pesquisa).isEmpty());
    EXPECT_TRUE(ambiente.interacao.janelas.empty());
}

TEST_F(ImportaCliente, DaIdentificacaoRecusaClienteSemDocumentoEFecha) {
    TFImportaCliente pesquisa;
    // With the default Origem, a customer without a document is refused with a message, the search
    // closes with mrCancel and Id stays 0.
    Escolhe(pesquisa, "MARCOS SEM DOCUMENTO");
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Cliente sem CPF ou CNPJ cadastrado.");
    EXPECT_EQ(pesquisa.ModalResult(), Tela::mrCancel);
    EXPECT_EQ(pesquisa.Id, 0);

    TFImportaCliente outra;
    // A documented customer closes with mrOk. Endereco joins street, number and district with " /
    // ".
    Escolhe(outra, "MERCADO BOM PRECO LTDA");
    EXPECT_EQ(outra.ModalResult(), Tela::mrOk);
    EXPECT_EQ(outra.Id, 10);
    EXPECT_EQ(outra.CpfCnpj, "11222333000181");
    EXPECT_EQ(outra.InscricaoEstadual, "123456");
    EXPECT_EQ(outra.Endereco, "AV PAULISTA / 1000 / BELA VISTA");
}

TEST_F(ImportaCliente, DoParcelamentoConfereODocumentoEPreencheODestinatario) {
    // The recipient is written into the session's current sale, so a sale is created first.
    GetSessao().VendaAtual = std::make_unique<TNfeCabecalhoVO>();
    TFImportaCliente invalido;
    invalido.Origem = TFImportaCliente::OrigemPesquisa::Parcelamento;
    Escolhe(invalido, "CONSUMIDOR FINAL"); // document "0"
    // The Parcelamento origin checks the document with the CPF/CNPJ rule. "0" fails, the search
    // cancels and the recipient is left empty.
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "CPF ou CNPJ Inválido!");
    EXPECT_EQ(invalido.ModalResult(), Tela::mrCancel);
    EXPECT_TRUE(GetSessao().VendaAtual->NfeDestinatarioVO.CpfCnpj.isEmpty());

    TFImportaCliente valido;
    valido.Origem = TFImportaCliente::OrigemPesquisa::Parcelamento;
    // A valid CPF closes with mrOk and copies id, name and document into the sale's
    // NfeDestinatarioVO.
    Escolhe(valido, "MARIANA SOUZA LIMA");
    EXPECT_EQ(valido.ModalResult(), Tela::mrOk);
    const TNfeDestinatarioVO& destinatario = GetSessao().VendaAtual->NfeDestinatarioVO;
    EXPECT_EQ(destinatario.Id, 2);
    EXPECT_EQ(destinatario.Nome, "MARIANA SOUZA LIMA");
    EXPECT_EQ(destinatario.CpfCnpj, "52998224725");
}

TEST_F(ImportaCliente, PesquisaDoParcelamentoDevolveNomeEDocumento) {
    GetSessao().VendaAtual = std::make_unique<TNfeCabecalhoVO>();
    // The callback checks that PesquisaParaParcelamento opened the search with Origem
    // Parcelamento, then picks customer 10.
    ambiente.interacao.telas["TFImportaCliente"] = [](QObject& tela) {
        auto& pesquisa = static_cast<TFImportaCliente&>(tela);
        EXPECT_EQ(pesquisa.Origem, TFImportaCliente::OrigemPesquisa::Parcelamento);
        Escolhe(pesquisa, "MERCADO BOM PRECO LTDA");
        return pesquisa.ModalResult();
    };
    QString nome, documento;
    // It returns true and fills the name and document by reference; the session's recipient also
    // receives the customer id.
    EXPECT_TRUE(TFImportaCliente::PesquisaParaParcelamento(nome, documento));
    EXPECT_EQ(nome, "MERCADO BOM PRECO LTDA");
    EXPECT_EQ(documento, "11222333000181");
    EXPECT_EQ(GetSessao().VendaAtual->NfeDestinatarioVO.Id, 10);

    ambiente.interacao.telas["TFImportaCliente"] = [](QObject& tela) {
        static_cast<TFImportaCliente&>(tela).Cancela();
        return int(Tela::mrCancel);
    };
    // A cancelled search makes it return false.
    EXPECT_FALSE(TFImportaCliente::PesquisaParaParcelamento(nome, documento));
}

TEST_F(ImportaCliente, IdentificacaoRecusaDocumentoComPontuacaoOuLetras) {
    TFIdentificaCliente dialogo;
    EXPECT_EQ(dialogo.Foco(), "editCpfCnpj");
    for (const char* documento :
         {"529.982.247-25", "5299822472a", "11.222.333/0001-81", "52998224724", "", "123"}) {
        // Windows are cleared each round so the message check sees only this round's window.
        ambiente.interacao.janelas.clear();
        dialogo.editCpfCnpj = documento;
        // Masks, a letter in place of a digit, a wrong check digit, empty text and short text are
        // all refused by F12 with the same message, keeping focus on the document field.
        dialogo.TeclaPressionada(Qt::Key_F12, Qt::NoModifier);
        EXPECT_EQ(dialogo.ModalResult(), Tela::mrNone) << documento;
        EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "CPF ou CNPJ Inválido!") << documento;
        EXPECT_EQ(dialogo.Foco(), "editCpfCnpj");
    }
    dialogo.editCpfCnpj = "11222333000181";
    // Even with a valid document, a non-integer customer id keeps the dialog open and moves focus
    // to editIDCliente.
    dialogo.editIDCliente = "1.0a";
    dialogo.Confirma();
    EXPECT_EQ(dialogo.ModalResult(), Tela::mrNone);
    EXPECT_EQ(dialogo.Foco(), "editIDCliente");
}

TEST_F(ImportaCliente, IdentificacaoAcheOClientePeloDocumentoEPreencheODestinatario) {
    TFIdentificaCliente dialogo;
    dialogo.editCpfCnpj = "52998224725";
    // Leaving the document field looks the customer up and fills in its id and name.
    dialogo.SaiCpfCnpj();
    EXPECT_EQ(dialogo.editIDCliente, "2");
    EXPECT_EQ(dialogo.editNome, "MARIANA SOUZA LIMA");
    // Enter on a filled document moves on to Edit1, whose text ends up as the recipient's
    // InscricaoEstadual.
    dialogo.EnterCpfCnpj();
    EXPECT_EQ(dialogo.Foco(), "Edit1");
    dialogo.Edit1 = "RG 12";
    dialogo.TeclaPressionada(Qt::Key_F12, Qt::NoModifier);
    ASSERT_EQ(dialogo.ModalResult(), Tela::mrOk);

    TNfeDestinatarioVO destinatario;
    // PreencheDestinatario copies the dialog's fields into the given recipient.
    dialogo.PreencheDestinatario(destinatario);
    EXPECT_EQ(destinatario.Id, 2);
    EXPECT_EQ(destinatario.Nome, "MARIANA SOUZA LIMA");
    EXPECT_EQ(destinatario.CpfCnpj, "52998224725");
    EXPECT_EQ(destinatario.InscricaoEstadual, "RG 12");
}

TEST_F(ImportaCliente, IdentificacaoDocumentoDesconhecidoOuMaliciosoNaoPreencheNada) {
    TFIdentificaCliente dialogo;
    // An unknown but valid CPF, quote text and non-ASCII characters all find nothing, fill nothing
    // and open no window, not even an error message.
    for (const char* documento : {"11144477735", "' OR 1=1 --", "\U0001F355", "\u0150", "111\uFFFD"}) {
        dialogo.editCpfCnpj = documento;
        dialogo.SaiCpfCnpj();
        EXPECT_TRUE(dialogo.editIDCliente.isEmpty()) << documento;
        EXPECT_TRUE(dialogo.editNome.isEmpty()) << documento;
    }
    EXPECT_TRUE(ambiente.interacao.janelas.empty()) << ambiente.interacao.UltimaMensagem().toStdString();
}

TEST_F(ImportaCliente, IdentificacaoLocalizaPelaPesquisa) {
    ambiente.interacao.telas["TFImportaCliente"] = [](QObject& tela) {
        auto& pesquisa = static_cast<TFImportaCliente&>(tela);
        EXPECT_EQ(pesquisa.Origem, TFImportaCliente::OrigemPesquisa::IdentificaCliente);
        Escolhe(pesquisa, "MERCADO BOM PRECO LTDA");
        return pesquisa.ModalResult();
    };
    TFIdentificaCliente dialogo;
    dialogo.EnterCpfCnpj(); // empty: opens the search
    // Only the search was opened. Picking customer 10 fills id, name and document, and puts the
    // state registration in Edit1.
    EXPECT_EQ(ambiente.interacao.telasAbertas, QStringList{"TFImportaCliente"});
    EXPECT_EQ(dialogo.editIDCliente, "10");
    EXPECT_EQ(dialogo.editNome, "MERCADO BOM PRECO LTDA");
    EXPECT_EQ(dialogo.editCpfCnpj, "11222333000181");
    EXPECT_EQ(dialogo.Edit1, "123456");

    // F11 opens the search again, making two openings in all.
    dialogo.TeclaPressionada(Qt::Key_F11, Qt::NoModifier);
    EXPECT_EQ(ambiente.interacao.telasAbertas.size(), 2);
}

TEST_F(ImportaCliente, NomeLongoOuCuringaNaPesquisa) {
    // The name contains both _ and %. The searches below find it only if those characters are
    // matched literally, because as wildcards "_A" would also match names such as MARCOS and
    // MARIANA.
    ambiente.Executa(ambiente.Local(), "INSERT INTO CLIENTE (ID, ID_SITUACAO_CLIENTE, NOME, CPF_CNPJ) VALUES "
                                       "(12, 1, 'CASA_AZUL 10% ME', '')");
    TFImportaCliente pesquisa;
    pesquisa.DefineLocaliza("_A");
    EXPECT_EQ(Nomes(pesquisa), QStringList{"CASA_AZUL 10% ME"});
    pesquisa.DefineLocaliza("0%");
    EXPECT_EQ(Nomes(pesquisa), QStringList{"CASA_AZUL 10% ME"});
    EXPECT_TRUE(ambiente.interacao.janelas.empty());
    // 150 characters is 2 more than the 148 the search accepts, so nothing is searched and the
    // message gives the excess.
    pesquisa.DefineLocaliza(QString(150, 'M'));
    EXPECT_TRUE(Nomes(pesquisa).isEmpty());
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(),
              "O texto informado é longo demais: apague 2 caracteres e tente de novo.");
}

TEST_F(ImportaCliente, IdentificacaoPorCnpjComLetras) {
    // The CNPJ with letters is stored in uppercase.
    ambiente.Executa(ambiente.Local(), "INSERT INTO CLIENTE (ID, ID_SITUACAO_CLIENTE, NOME, CPF_CNPJ) VALUES "
                                       "(13, 1, 'EMPRESA NOVA SA', '12ABC34501DE35')");
    TFIdentificaCliente dialogo;
    // Lowercase input still finds the customer, and confirming rewrites the field in uppercase.
    dialogo.editCpfCnpj = "12abc34501de35";
    dialogo.SaiCpfCnpj();
    EXPECT_EQ(dialogo.editIDCliente, "13");
    EXPECT_EQ(dialogo.editNome, "EMPRESA NOVA SA");
    dialogo.Confirma();
    EXPECT_EQ(dialogo.ModalResult(), Tela::mrOk);
    EXPECT_EQ(dialogo.editCpfCnpj, "12ABC34501DE35");
}
