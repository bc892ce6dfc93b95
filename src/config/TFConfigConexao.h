#pragma once

#include "Util/TelaDialogo.h"
#include "config/BancoFirebird.h"

#include <array>

// The connection settings screen: one tab for the local database (0) and one for
// the back office (1), each with its engine, connection type, server and
// database; "Testar Conexão" only opens the connection with what the tab shows,
// "&Confirma (F12)" saves both files (each written whole, then renamed over the
// old one), "Ca&ncela (ESC)" leaves them as they are.
// "Local" is the embedded engine on this machine: the file gets the bare path.
class TFConfigConexao : public TelaConfirmacao {
    Q_OBJECT
    Q_PROPERTY(bool ConfirmaHabilitado READ ConfirmaHabilitado NOTIFY Alterada)
public:
    static constexpr const char* Caption = "Configuração de Conexão  ao Banco de Dados";
    enum { AbaLocal = 0, AbaBalcao = 1 };

    struct Aba {
        QString Sgbd = "FIREBIRD"; // "FIREBIRD" or "MYSQL"
        bool Remota = false;
        QString Servidor = "localhost";
        QString BancoDados;
    };

    explicit TFConfigConexao(QObject* pai = nullptr);

    // Fills both tabs from the Firebird connection files.
    void FormShow();

    const Aba& aba(int i) const { return m_abas.at(i); }
    bool ConfirmaHabilitado() const { return m_confirmaHabilitado; }
    bool ServidorHabilitado(int i) const { return m_abas.at(i).Remota; }

    void DefineSgbd(int i, const QString& sgbd);
    void DefineRemota(int i, bool remota);
    void DefineServidor(int i, const QString& servidor);
    void DefineBancoDados(int i, const QString& banco);
    void EscolheBancoDados(int i);

    // True when the connection opened.
    bool TestarConexao(int i);
    void Confirma() override;

    // Server and path shown for a stored Database= value; and back.
    static Aba AbaDoValor(const QString& database);
    static LocalBanco LocalDaAba(const Aba& aba);

private:
    QString ArquivoFirebird(int i) const;
    QString ArquivoMySQL(int i) const;
    void TestaFirebird(int i);
    void TestaMySQL(int i);
    void Salva(int i);

    std::array<Aba, 2> m_abas;
    bool m_confirmaHabilitado = false;
};
