#pragma once

#include "AmbienteTeste.h"
#include "cash/PersistenciaCaixa.h"
#include "cash/TFLoginGerenteSupervisor.h"
#include "config/TFDataModuleConexao.h"

#include <QFile>
#include <QSqlQuery>

// The demo store with three people of our own: "ana" a manager with every right,
// "sara" a supervisor and "beto" an operator without rights (passwords "1111",
// "2222", "3333"); the receipt printer writes to a file of the program folder.
class TesteCaixa : public TesteComDemo {
protected:
    void SetUp() override {
        GetSessao().Camadas = 2;
        // Plain-text receipts (printer model 0), so that slips compare line by line.
        ambiente.Executa(ambiente.Local(), "UPDATE NFCE_CONFIGURACAO SET IMPRESSORA=?, MODELO='0'",
                         {"file:" + Recibo()});
        Operador("ana", "1111", "G", "SIM");
        Operador("sara", "2222", "S", "NAO");
        Operador("beto", "3333", "O", "NAO");
        GetSessao().PopulaObjetosPrincipais();
        FDataModuleConexao().CarregaParametrosIniciais();
    }

    QString Recibo() const { return ambiente.Pasta() + "recibo.txt"; }

    int Operador(const QString& login, const QString& senha, const QString& nivel, const QString& direitos) {
        ambiente.Executa(
            ambiente.Local(),
            "INSERT INTO NFCE_OPERADOR (LOGIN, SENHA, NIVEL_AUTORIZACAO, F8, F9, F10, MF1, MF2, MF3, "
            "MF4, MF5, MF6, MF7, MF8, MF9, MF10, MF11, MFF8, LIBERA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {login, senha, nivel, direitos, direitos, direitos, direitos, direitos, direitos, direitos,
             direitos, direitos, direitos, direitos, direitos, direitos, direitos, direitos, direitos});
        return IdOperador(login);
    }
    int IdOperador(const QString& login) {
        return ambiente.Valor(ambiente.Local(), "SELECT ID FROM NFCE_OPERADOR WHERE LOGIN=?", {login})
            .toInt();
    }
    void Direito(const QString& login, const QString& coluna, const QString& valor) {
        ambiente.Executa(ambiente.Local(), "UPDATE NFCE_OPERADOR SET " + coluna + "=? WHERE LOGIN=?",
                         {valor, login});
    }
    // The operator logged in at the checkout.
    void Loga(const QString& login, const QString& senha) {
        ASSERT_TRUE(GetSessao().AutenticaUsuario(login, senha));
    }

    // An open session of "ana" on checkout 1, opened on the test's day at 08:00:00,
    // with its float stored as a supply; the session's Movimento is loaded.
    int AbreSessao(double fundo = 0, const QString& status = "A") {
        ambiente.Executa(
            ambiente.Local(),
            "INSERT INTO NFCE_MOVIMENTO (ID_NFCE_CAIXA, ID_NFCE_OPERADOR, ID_NFCE_TURNO, ID_EMPRESA, "
            "ID_GERENTE_SUPERVISOR, DATA_ABERTURA, HORA_ABERTURA, TOTAL_SUPRIMENTO, TOTAL_SANGRIA, "
            "STATUS_MOVIMENTO) VALUES (1, ?, 1, 1, ?, ?, '08:00:00', ?, 0, ?)",
            {IdOperador("ana"), IdOperador("ana"), ambiente.relogio.Hoje(), fundo, status});
        const int id = ambiente.Valor(ambiente.Local(), "SELECT MAX(ID) FROM NFCE_MOVIMENTO").toInt();
        if (fundo > 0)
            GravaSuprimento(id, fundo);
        GetSessao().PopulaObjetosPrincipais();
        return id;
    }
    void GravaSuprimento(int movimento, double valor) {
        ambiente.Executa(
            ambiente.Local(),
            "INSERT INTO NFCE_SUPRIMENTO (ID_NFCE_MOVIMENTO, DATA_SUPRIMENTO, VALOR, OBSERVACAO) "
            "VALUES (?, ?, ?, 'Abertura do Caixa')",
            {movimento, ambiente.relogio.Hoje(), valor});
    }
    void GravaSangria(int movimento, double valor) {
        ambiente.Executa(ambiente.Local(),
                         "INSERT INTO NFCE_SANGRIA (ID_NFCE_MOVIMENTO, DATA_SANGRIA, VALOR, OBSERVACAO) "
                         "VALUES (?, ?, ?, 'SANGRIA')",
                         {movimento, ambiente.relogio.Hoje(), valor});
    }
    // A sale of the session with its payments (payment type id, amount).
    void Venda(int movimento, int statusNota, double troco, const QList<QPair<int, double>>& pagamentos) {
        ambiente.Executa(ambiente.Local(),
                         "INSERT INTO NFE_CABECALHO (ID_NFCE_MOVIMENTO, STATUS_NOTA, TROCO) VALUES (?, ?, ?)",
                         {movimento, statusNota, troco});
        const int venda = ambiente.Valor(ambiente.Local(), "SELECT MAX(ID) FROM NFE_CABECALHO").toInt();
        for (const auto& [tipo, valor] : pagamentos)
            ambiente.Executa(
                ambiente.Local(),
                "INSERT INTO NFE_FORMA_PAGAMENTO (ID_NFE_CABECALHO, ID_NFCE_TIPO_PAGAMENTO, VALOR) "
                "VALUES (?, ?, ?)",
                {venda, tipo, valor});
    }

    // The manager login answers with this login and password (or is cancelled).
    void RespondeLoginGerente(const QString& login, const QString& senha, bool cancela = false) {
        ambiente.interacao.telas["TFLoginGerenteSupervisor"] = [=](QObject& t) {
            auto& login_ = static_cast<TFLoginGerenteSupervisor&>(t);
            if (cancela) {
                login_.Cancela();
            } else {
                login_.Login = login;
                login_.Senha = senha;
                login_.Confirma();
            }
            return login_.ModalResult();
        };
    }

    // What went to the receipt printer, as text.
    QString Impresso() const {
        QFile f(Recibo());
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

    QVariant Valor(const QString& sql, const QVariantList& valores = {}) {
        return ambiente.Valor(ambiente.Local(), sql, valores);
    }
};
