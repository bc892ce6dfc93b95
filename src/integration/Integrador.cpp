/*
 * Copies data between the checkout's local Firebird database and the shared back-office database,
 * on a thread of its own. Sales, cash movements, receivables, cancellations and voided numbers go
 * up; products, customers, sellers, payment forms and the company data come down. Execute opens
 * both connections, runs the steps in a fixed order and stops at the first exception or
 * interruption request; Concluido reports the outcome. Each record's pending mark changes only
 * after its write, so a cut run sends the record again, and delete-then-insert or UPDATE OR INSERT
 * replaces it instead of doubling it. Rows pulled from the back office count as pending while this
 * checkout's column in the master table is not 'N' (for sellers, while it is 'S').
 */
#include "integration/Integrador.h"

#include "Util/Biblioteca.h"
#include "Util/Relogio.h"
#include "app/Contexto.h"
#include "config/ArquivoConexao.h"
#include "config/ArquivoIni.h"
#include "config/ComandoFirebird.h"
#include "config/ConsultaSql.h"
#include "config/TFDataModuleConexao.h"
#include "integration/EstoqueRetaguarda.h"
#include "integration/MapeamentoIntegracao.h"
#include "persistence/SenhaOperador.h"
#include "persistence/Transacao.h"

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <cmath>
#include <functional>

// Defined here and declared in ExecucaoIntegracao.cpp, so both files share one category.
Q_LOGGING_CATEGORY(logIntegracao, "pdv.integracao")

// The maker's software-house CNPJ written with the company data: a build setting.
#ifndef PDV_CNPJ_SOFTWARE_HOUSE
#define PDV_CNPJ_SOFTWARE_HOUSE "16716114000172"
#endif

namespace {

// Gives each Integrador its own suffix for connection names. QSqlDatabase names are program-wide,
// so two instances never share a connection.
QAtomicInt ContadorConexoes;

// Runs of a record that met another checkout's writes before it is left for the next run.
constexpr int TentativasConflito = 30;

// A row read whole, its columns found by name without the driver's record(): that runs a
// catalogue query for every NUMERIC column on each call, and over a network that cost
// more than the rows themselves.
class Registro {
public:
    // All rows from one read share a single name index; each row holds only its values.
    Registro(std::shared_ptr<const QHash<QString, int>> indice, QVariantList valores)
        : m_indice(std::move(indice)), m_valores(std::move(valores)) {}
    // An unknown name gives index −1, which QList::value turns into an invalid QVariant. A
    // misspelt column therefore reads as null rather than raising an error. Look names up in upper
    // case, because Le stores them that way.
    QVariant value(const QString& coluna) const { return m_valores.value(m_indice->value(coluna, -1)); }

private:
    std::shared_ptr<const QHash<QString, int>> m_indice;
    QVariantList m_valores;
};

// Executes nothing: it drains an already executed query. For columns ID, ENV, NOME the index is
// {"ID"→0, "ENV"→1, "NOME"→2}.
QList<Registro> Le(QSqlQuery&& q) {
    auto indice = std::make_shared<QHash<QString, int>>();
    const QStringList nomes = BancoFirebird::ColunasDaConsulta(q);
    for (int i = 0; i < nomes.size(); ++i)
        indice->insert(nomes[i].toUpper(), i);
    QList<Registro> linhas;
    while (q.next()) {
        QVariantList valores;
        valores.reserve(nomes.size());
        for (int i = 0; i < nomes.size(); ++i)
            valores << q.value(i);
        linhas.append(Registro(indice, std::move(valores)));
    }
    return linhas;
}

// Trimmed text; a null or missing column gives an empty string.
QString Txt(const Registro& r, const char* coluna) {
    return r.value(coluna).toString().trimmed();
}

// A null or missing column gives 0.
double Num(const Registro& r, const char* coluna) {
    return r.value(coluna).toDouble();
}

// Update conflicts and deadlocks between two checkouts writing the same rows: the
// record's transaction is run again.
bool ConflitoConcorrente(const std::exception& erro) {
    // Matched against the lower-cased message, since the database layer's errors reach this code
    // only as std::exception text.
    const QString texto = QString::fromUtf8(erro.what()).toLower();
    return texto.contains("deadlock") || texto.contains("update conflict") || texto.contains("lock conflict");
}

// Runs `escrita` (one transaction of its own) again while another checkout holds the same rows.
void RepeteEmConflito(const std::function<void()>& escrita) {
    // The wait grows by 20 ms per attempt and is capped at 200 ms. Attempts 1–9 wait 20–180 ms
    // (900 ms in total), and attempts 10–29 wait 200 ms each. The 30th failure is rethrown about
    // 4.9 s after the first. Any non-conflict error is rethrown at once.
    for (int tentativa = 1;; ++tentativa) {
        try {
            escrita();
            return;
        } catch (const std::exception& erro) {
            if (!ConflitoConcorrente(erro) || tentativa >= TentativasConflito)
                throw;
            QThread::msleep(std::min(20 * tentativa, 200));
        }
    }
}

// "s" gives "SIM" and " n " gives "NAO". Anything else comes back trimmed and upper-cased, so
// "sim" stays "SIM" and an empty value stays empty.
QString SimNao(const QString& letra) {
    const QString l = letra.trimmed().toUpper();
    return l == "S" ? "SIM" : l == "N" ? "NAO" : l;
}

// Removes every occurrence of each listed character: ("12.345-6", ".-") gives "123456".
QString SemPontuacao(QString texto, const QString& caracteres) {
    for (const QChar c : caracteres)
        texto.remove(c);
    return texto;
}

// A value of the Qt driver's kind bound to a statement kept prepared: dates go as text,
// which the server converts to the parameter's type.
void Liga(ComandoFirebird& comando, int parametro, const QVariant& valor) {
    // A null QVariant is bound as SQL NULL whatever its type.
    if (valor.isNull()) {
        comando.AtribuiNulo(parametro);
        return;
    }
    switch (valor.typeId()) {
    // Bool is bound as 0 or 1 through toLongLong.
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        comando.Atribui(parametro, valor.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        comando.Atribui(parametro, valor.toDouble());
        break;
    case QMetaType::QDate:
        comando.Atribui(parametro, valor.toDate().toString(Qt::ISODate));
        break;
    case QMetaType::QDateTime:
        // Milliseconds are kept, so a timestamp keeps its full precision as it passes through
        // text.
        comando.Atribui(parametro, valor.toDateTime().toString("yyyy-MM-dd hh:mm:ss.zzz"));
        break;
    // Strings and every other type are bound as their text form.
    default:
        comando.Atribui(parametro, valor.toString());
        break;
    }
}

// Binds values by position, the first value to parameter 0, then executes. The statement stays
// prepared for its next use.
void Executa(ComandoFirebird& comando, TransacaoFirebird& transacao, const QVariantList& valores) {
    for (int i = 0; i < valores.size(); ++i)
        Liga(comando, i, valores[i]);
    comando.Executa(transacao);
}

// Checked before a column name is pasted into SQL text. The name must be an upper-case letter
// followed by up to 30 letters, digits or underscores (31 characters at most), so no quote, space
// or operator can get in.
const QRegularExpression& NomeColunaValido() {
    static const QRegularExpression padrao("^[A-Z][A-Z0-9_]{0,30}$");
    return padrao;
}

} // namespace

// ---------------------------------------------------------------- Settings

ConfiguracaoIntegrador ConfiguracaoIntegrador::DoPrograma(bool empresaIntegrada) {
    ConfiguracaoIntegrador c;
    c.pasta = PastaPrograma();
    // Each connection file's "Database=" value is parsed as a location and resolved against the
    // program folder.
    const auto banco = [&](const char* arquivo) {
        return LocalBanco::DeTexto(ArquivoConexao(c.pasta + arquivo).Valor("Database=")).NaPasta(c.pasta);
    };
    c.local = banco(ArquivoConexao::FirebirdLocal);
    c.balcao = banco(ArquivoConexao::FirebirdBalcao);
    // The XML database sits beside the back-office one: "C:/dados/BALCAO.FDB" gives
    // "C:/dados/XML.FDB". A path with no '/' gives just "XML.FDB".
    c.xml = c.balcao;
    c.xml.caminho = c.balcao.caminho.left(c.balcao.caminho.lastIndexOf('/') + 1) + "XML.FDB";
    c.senha = FDataModuleConexao().SenhaBanco();
    const QString param = c.pasta + "PARAM.ini";
    // CAIXA names this checkout's column in the back-office master tables. The two CONFIGURA
    // switches are on only when they read exactly "1".
    c.colunaCaixa = ArquivoIni::Le(param, "CAIXA", "CAIXA").trimmed();
    c.numeroEcf = ArquivoIni::Le(param, "DADOS", "NUMEROECF").trimmed();
    c.contasReceber = ArquivoIni::Le(param, "CONFIGURA", "CRECEBER").trimmed() == "1";
    c.lancaCaixa = ArquivoIni::Le(param, "CONFIGURA", "LANCACAIXA").trimmed() == "1";
    // Carried into the run so the company step runs only until one run has done it.
    c.empresaIntegrada = empresaIntegrada;
    c.computador = NomeComputador();
    return c;
}

// ---------------------------------------------------------------- Back-office statements

// The sales step's statements, prepared on the first use of a run and executed again with
// new values for every sale and item; the product data they need is read once per run.
struct Integrador::Comandos {
    // A sale item's tax data. A product that is not found keeps empty strings and zeros.
    struct Fiscal {
        QString tecf, cfop, cst, cstpis;
        double custo = 0, aliquota = 0;
    };

    // The stock mover keeps its own prepared statements on the same back-office connection for the
    // whole run.
    explicit Comandos(QSqlDatabase balcao) : estoque(balcao) {}

    EstoqueRetaguarda estoque;
    // the coupon's items already there (a re-send) and its payments deleted, in one round trip
    ComandoFirebird inicioVenda{
        "EXECUTE BLOCK (P_NUMERO INTEGER = ?, P_SERIE VARCHAR(20) = ?) RETURNS (ITENS INTEGER) AS BEGIN "
        "SELECT COUNT(*) FROM TBITENSVENDA WHERE NUMEROCUPOM = :P_NUMERO AND SERIE = :P_SERIE INTO :ITENS; "
        "DELETE FROM TBTIPOPAGTOCP WHERE COO = :P_NUMERO AND SERIE = :P_SERIE; SUSPEND; END"};
    // Used both when re-sending a sale and when cancelling one. Each time, earlier items are read
    // so their stock can be given back before they are deleted.
    ComandoFirebird itensAnteriores{
        "SELECT CODIGO,QUANTIDADE FROM TBITENSVENDA WHERE NUMEROCUPOM=? AND SERIE=?"};
    ComandoFirebird apagaItens{"DELETE FROM TBITENSVENDA WHERE NUMEROCUPOM=? AND SERIE=?"};
    ComandoFirebird preVenda{"UPDATE TBPREVENDA SET COO=? WHERE NPREVENDA=?"};
    ComandoFirebird pagamento{"INSERT INTO TBTIPOPAGTOCP(IDFORMA,VALOR,COO,DATA,AUTORIZACAO,NSU,REDE,SERIE,"
                              "BANDEIRA) VALUES (?,?,?,?,?,?,?,?,?)"};
    ComandoFirebird produto{
        "SELECT FIRST 1 TECF,CFOPV,CST,CSTPIS,CUSTO,ALIQUOTA FROM TBPRODUTO WHERE CODIGO=?"};
    ComandoFirebird item{
        "INSERT INTO TBITENSVENDA (PEDIDO,NUMEROCUPOM,ALIQUOTA,NUMEROECF,DATAREG,CODCLI,CODIGO,"
        "QUANTIDADE,DESCONTO,VENDEDOR,HORAVENDA,VALOR,VALORTOTAL,CFOP,CST,CSTPIS,NSERIE,MODELO,"
        "TIPOPAG,BICMS,VICMS,IDPDV,ACRESCIMO,CHCFE,SERIE,ALIQICMS,CUSTO) VALUES "
        "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"};
    // Built on the first product marked in a run; its column list depends on TBPDV.
    std::unique_ptr<ComandoFirebird> marcas; // the other checkouts' columns, once known
    QHash<QString, Fiscal> fiscais;

    // Cached per product code for the run, including misses. The returned reference lives in a
    // QHash, so use it before the next call inserts.
    const Fiscal& DadosFiscais(TransacaoFirebird& transacao, const QString& codigo) {
        auto achado = fiscais.constFind(codigo);
        if (achado != fiscais.constEnd())
            return *achado;
        Fiscal f;
        Executa(produto, transacao, {codigo});
        if (produto.Proxima()) {
            f.tecf = produto.Valor(0).toString().trimmed();
            f.cfop = produto.Valor(1).toString().trimmed();
            f.cst = produto.Valor(2).toString().trimmed();
            f.cstpis = produto.Valor(3).toString().trimmed();
            f.custo = produto.Valor(4).toDouble();
            f.aliquota = produto.Valor(5).toDouble();
        }
        // Closed so the same prepared statement can run for the next product.
        produto.Fecha();
        return *fiscais.insert(codigo, f);
    }
};

// Created on first use, after Conecta has opened m_balcao. Desconecta destroys it before the
// connection closes.
Integrador::Comandos& Integrador::ComandosRetaguarda() {
    if (!m_comandos)
        m_comandos = std::make_unique<Comandos>(m_balcao);
    return *m_comandos;
}

// ---------------------------------------------------------------- Run

Integrador::Integrador(ConfiguracaoIntegrador configuracao, QObject* pai)
    : QThread(pai), EmpresaIntegrada(configuracao.empresaIntegrada), m_cfg(std::move(configuracao)),
      m_sufixo(QString::number(ContadorConexoes.fetchAndAddRelaxed(1))) {}

// A still-running thread is asked to stop and joined before its connections are removed.
Integrador::~Integrador() {
    if (isRunning()) {
        requestInterruption();
        wait();
    }
    Desconecta();
}

// Runs on the new thread, so Conecta opens this run's connections there.
void Integrador::run() {
    Execute();
}

// Marks named stages of a write, such as "venda:confirmada". Nothing happens unless PontoControle
// is set.
void Integrador::Ponto(const QString& nome) {
    if (PontoControle)
        PontoControle(nome);
}

// The screen gets at most ten progress texts a second: a run of thousands of records must
// not keep the user-interface thread busy repainting its label.
void Integrador::Informa(const QString& texto) {
    // The first text always goes out, because the timer is invalid until then. A text that arrives
    // within 100 ms of the last one is dropped, not delayed.
    if (m_ultimoProgresso.isValid() && m_ultimoProgresso.elapsed() < 100)
        return;
    m_ultimoProgresso.start();
    emit Progresso(texto);
}

// Connection names carry m_sufixo, for example "Integrador-local-3". The XML database opens later,
// and only when a sale has an XML file to store.
void Integrador::Conecta() {
    m_local = BancoFirebird::Abre("Integrador-local-" + m_sufixo, m_cfg.local, m_cfg.senha);
    m_balcao = BancoFirebird::Abre("Integrador-balcao-" + m_sufixo, m_cfg.balcao, m_cfg.senha);
}

void Integrador::Desconecta() {
    m_comandos.reset(); // its statements go before their attachment
    // Each connection is rolled back if open, closed, has its handle emptied and only then has its
    // name removed. QSqlDatabase warns when a name is removed while a handle to it still exists.
    for (QSqlDatabase* banco : {&m_local, &m_balcao, &m_xml}) {
        const QString nome = banco->connectionName();
        if (nome.isEmpty())
            continue;
        if (banco->isOpen())
            banco->rollback();
        banco->close();
        *banco = QSqlDatabase();
        QSqlDatabase::removeDatabase(nome);
    }
    // Lets the next run try the XML database again.
    m_xmlTentado = false;
}

void Integrador::Execute() {
    // Cleared at the start so a run never reports an earlier run's error.
    ErroIntegracao.clear();
    FalhouIntegracao = false;
    Informa("Integrando...");
    struct Etapa {
        const char* rotulo;
        void (Integrador::*passo)();
    };
    // The order is fixed. An interruption is honoured between steps here and between records
    // inside most steps.
    static const Etapa etapas[] = {
        {"Vendas ", &Integrador::IntegraVendas},
        {"Sangria ", &Integrador::IntegraSangrias},
        {"Suprimento ", &Integrador::IntegraSuprimentos},
        {"Contas Receber ", &Integrador::IntegraContasReceber},
        {"Produtos ", &Integrador::IntegraProdutos},
        {"Clientes ", &Integrador::IntegraClientes},
        {"Vendedores ", &Integrador::IntegraVendedores},
        {"Forma de Pgto ", &Integrador::IntegraFormasPagamento},
        {"Cancelamentos ", &Integrador::IntegraCancelamentos},
        {"Inutilizações ", &Integrador::IntegraInutilizacoes},
        {"Dados da Empresa ", &Integrador::IntegraEmpresa},
    };
    // Names the step that threw; a failure inside Conecta reports "Conexão ".
    QString rotulo = "Conexão ";
    try {
        Conecta();
        for (const Etapa& etapa : etapas) {
            if (isInterruptionRequested())
                break;
            rotulo = etapa.rotulo;
            (this->*etapa.passo)();
        }
    } catch (const std::exception& erro) {
        // Joins the step's label, any record error the step left in ErroIntegracao and the
        // exception text. With no record error it reads "Vendas  -  - <error text>".
        ErroIntegracao = rotulo + " - " + ErroIntegracao + " - " + QString::fromUtf8(erro.what());
        FalhouIntegracao = true;
        qCWarning(logIntegracao).noquote() << ErroIntegracao;
    }
    // Reached after success, failure and interruption alike, so the connections never outlive the
    // run.
    Desconecta();
    // A run that was interrupted without throwing also reports EstadoOnline.
    emit Concluido(FalhouIntegracao ? ErroIntegracao : QString(EstadoOnline), FalhouIntegracao,
                   EmpresaIntegrada);
}

// ---------------------------------------------------------------- Per-checkout columns

QStringList Integrador::ColunasTabela(const QString& tabela) {
    // Cached per table for this Integrador's life. A name absent from the catalogue
    // (RDB$RELATION_NAME holds it upper-cased) is cached as an empty list.
    auto achada = m_colunas.find(tabela);
    if (achada != m_colunas.end())
        return *achada;
    QStringList colunas;
    QSqlQuery q = ExecutaSql(
        m_balcao, "SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME=:p1",
        {tabela});
    while (q.next())
        colunas << q.value(0).toString().trimmed();
    m_colunas.insert(tabela, colunas);
    return colunas;
}

// This checkout's column of a master table, checked against the table's real columns
// before it goes into the statement's text.
QString Integrador::ColunaVerificada(const QString& tabela) {
    // Three checks must pass before the name enters SQL text: it is configured, it is well formed,
    // and it exists in `tabela`. Each failure throws, ending the run.
    const QString coluna = m_cfg.colunaCaixa.toUpper();
    if (coluna.isEmpty())
        throw ErroBanco("A coluna do caixa não está configurada (PARAM.ini, seção CAIXA, chave CAIXA).");
    if (!NomeColunaValido().match(coluna).hasMatch())
        throw ErroBanco(
            QString("Nome de coluna do caixa inválido: \"%1\".").arg(m_cfg.colunaCaixa).toStdString());
    if (!ColunasTabela(tabela).contains(coluna))
        throw ErroBanco(QString("A coluna do caixa \"%1\" não existe na tabela %2 da retaguarda.")
                            .arg(coluna, tabela)
                            .toStdString());
    return coluna;
}

void Integrador::MarcaProdutoOutrosCaixas(TransacaoFirebird& transacao, const QString& codigo) {
    // Built once per run from TBPDV: every NOME except this checkout's own. A name that is not a
    // valid column or not present in TBPRODUTO is logged and skipped.
    if (!m_outrosCaixas) {
        QStringList caixas;
        const QStringList colunas = ColunasTabela("TBPRODUTO");
        for (const Registro& q : Le(ExecutaSql(m_balcao, "SELECT ID,ENV,NOME FROM TBPDV ORDER BY NOME"))) {
            const QString nome = Txt(q, "NOME").toUpper();
            if (nome == m_cfg.colunaCaixa.toUpper())
                continue;
            if (!NomeColunaValido().match(nome).hasMatch() || !colunas.contains(nome)) {
                qCWarning(logIntegracao) << "caixa" << nome << "de TBPDV sem coluna válida em TBPRODUTO";
                continue;
            }
            caixas << nome;
        }
        m_outrosCaixas = caixas;
    }
    // With no other checkout there is nothing to mark.
    if (m_outrosCaixas->isEmpty())
        return;
    Comandos& c = ComandosRetaguarda();
    // With other checkouts CAIXA2 and CAIXA3 this builds "UPDATE TBPRODUTO SET
    // CAIXA2='S',CAIXA3='S' WHERE CODIGO=?". A column that is not 'N' is pending, so those
    // checkouts fetch the product again.
    if (!c.marcas)
        c.marcas = std::make_unique<ComandoFirebird>("UPDATE TBPRODUTO SET " + m_outrosCaixas->join("='S',") +
                                                     "='S' WHERE CODIGO=?");
    Executa(*c.marcas, transacao, {codigo});
}

// ---------------------------------------------------------------- Sales

QString Integrador::SerieNumero() {
    // Reads the series from the first NFE_NUMERO row by ID; empty when the table has no rows.
    QSqlQuery q = ExecutaSql(m_local, "SELECT FIRST 1 SERIE FROM NFE_NUMERO ORDER BY ID");
    return q.next() ? q.value(0).toString().trimmed() : QString();
}

// One pending local sale (an NFE_CABECALHO row) with its items and payments, in the shape
// EnviaVenda writes to the back office.
struct Integrador::VendaEnvio {
    struct Item {
        // The local NFE_DETALHE ID, written to the item's IDPDV.
        int id = 0;
        QString codigo;
        double quantidade = 0, unitario = 0, total = 0, outras = 0;
    };
    struct Pagamento {
        // The local payment-type ID, bound as it is to IDFORMA.
        QVariant tipo;
        QString descricao, autorizacao, nsu, rede, bandeira;
        double valor = 0;
    };

    // id is the local header ID that INTEGRA marks. numero is CODIGO_NUMERICO, used as NUMEROCUPOM
    // and COO.
    int id = 0;
    int numero = 0;
    QString serie;  // S: the series of NFE_NUMERO
    QString nserie; // the series of the first lines of the step
    QString npv;
    QString chave;
    QDateTime emissao;
    QString modelo;
    double totalProdutos = 0;
    double troco = 0;
    double desconto = 0;
    int cliente = 1;
    // From the header, or the operator of the open movement when the header has none.
    int vendedor = 0;
    QString aplicacao;
    QList<Item> itens;
    QList<Pagamento> pagamentos;
};

// Used when a coupon is sent again. The earlier items' stock comes back as entries on selector
// "2", reusing the earlier description, inside the sale's transaction. The items are read in full
// before the first movement. The delete runs even when MOVESTCP turns movement off.
void Integrador::DevolveEstoqueVenda(TransacaoFirebird& transacao, int numeroCupom, const QString& serie) {
    Comandos& c = ComandosRetaguarda();
    if (c.estoque.SegueCaixas(transacao)) {
        QList<QPair<QString, double>> itens;
        Executa(c.itensAnteriores, transacao, {numeroCupom, serie});
        while (c.itensAnteriores.Proxima())
            itens.append({c.itensAnteriores.Valor(0).toString(), c.itensAnteriores.Valor(1).toDouble()});
        for (const auto& [codigo, quantidade] : itens)
            c.estoque.Movimenta(transacao,
                                {"0",
                                 codigo,
                                 "2",
                                 "Devolucao para Retransmissao do CFE: " + QString::number(numeroCupom),
                                 {},
                                 quantidade});
    }
    Executa(c.apagaItens, transacao, {numeroCupom, serie});
}

// The XML database is opened at most once per run. After a failed open, every later call throws at
// once without retrying, until Desconecta clears m_xmlTentado.
void Integrador::GravaXMLIntegrador(const QString& movimento, const QString& chave, const QString& tipo,
                                    const QByteArray& xml, const QDate& data) {
    if (!m_xmlTentado) {
        m_xmlTentado = true;
        m_xml = BancoFirebird::Abre("Integrador-xml-" + m_sufixo, m_cfg.xml, m_cfg.senha);
    }
    if (!m_xml.isOpen())
        throw ErroBanco("O banco de XML não está aberto.");
    // "abc-procNfe.xml" becomes "ABC": the key is stored upper-cased without the file suffix.
    QString k = chave.toUpper();
    k.remove("-PROCNFE.XML").remove("-NFE.XML");
    // Committed on the XML database apart from the sale's back-office transaction, so a stored XML
    // stays even if that sale later rolls back.
    Transacao transacao(m_xml);
    // An XML sent again replaces the earlier one with the same key.
    ExecutaSql(m_xml, "DELETE FROM TBXML WHERE CHAVE=:p1", {k});
    ExecutaSql(m_xml, "INSERT INTO TBXML (DATA,CHAVE,XML,TIPO,MOVIMENTO) VALUES (:p1,:p2,:p4,:p5,:p6)",
               {data, k, xml, tipo, movimento});
    transacao.Confirma();
}

// The items and payments of the sales [inicio, fim), each list in one local read.
void Integrador::LeItensEPagamentos(QList<VendaEnvio>& vendas, int inicio, int fim) {
    // Maps header IDs to the sales in the slice, so each detail or payment row finds its sale in
    // one lookup.
    QHash<int, VendaEnvio*> porId;
    for (int k = inicio; k < fim; ++k)
        porId.insert(vendas[k].id, &vendas[k]);
    // `vendas` is in ID order, so the slice's first and last IDs bound the read. For sales 10, 12
    // and 15, rows of 10 to 15 are read, and those of 11, 13 and 14 are dropped by the porId
    // lookup. The slice must not be empty.
    const QVariantList faixa{vendas[inicio].id, vendas[fim - 1].id};
    QSqlQuery d =
        ExecutaSql(m_local,
                   "SELECT ID_NFE_CABECALHO,ID,CODIGO_PRODUTO,QUANTIDADE_COMERCIAL,"
                   "VALOR_UNITARIO_COMERCIAL,VALOR_TOTAL,VALOR_OUTRAS_DESPESAS FROM NFE_DETALHE WHERE "
                   "ID_NFE_CABECALHO BETWEEN :p1 AND :p2 ORDER BY ID_NFE_CABECALHO,ID",
                   faixa);
    while (d.next())
        if (VendaEnvio* v = porId.value(d.value(0).toInt()))
            v->itens.append({d.value(1).toInt(), d.value(2).toString().trimmed(), d.value(3).toDouble(),
                             d.value(4).toDouble(), d.value(5).toDouble(), d.value(6).toDouble()});
    QSqlQuery p =
        ExecutaSql(m_local,
                   "SELECT F.ID_NFE_CABECALHO,F.ID_NFCE_TIPO_PAGAMENTO,T.DESCRICAO,F.VALOR,"
                   "F.NUMERO_AUTORIZACAO,F.NSU,F.REDE,F.BANDEIRA FROM NFE_FORMA_PAGAMENTO F INNER JOIN "
                   "NFCE_TIPO_PAGAMENTO T ON T.ID=F.ID_NFCE_TIPO_PAGAMENTO WHERE F.ID_NFE_CABECALHO "
                   "BETWEEN :p1 AND :p2 ORDER BY F.ID_NFE_CABECALHO,F.ID",
                   faixa);
    const auto texto = [&](int coluna) { return p.value(coluna).toString().trimmed(); };
    while (p.next())
        if (VendaEnvio* v = porId.value(p.value(0).toInt()))
            v->pagamentos.append(
                {p.value(1), texto(2), texto(4), texto(5), texto(6), texto(7), p.value(3).toDouble()});
}

void Integrador::IntegraVendas() {
    Informa("Vendas ");
    QString aplicacao;
    QString serieConfiguracao;
    {
        QSqlQuery c =
            ExecutaSql(m_local, "SELECT FIRST 1 APLICACAO,SERIE FROM NFCE_CONFIGURACAO ORDER BY ID");
        if (c.next()) {
            aplicacao = c.value(0).toString().trimmed();
            serieConfiguracao = c.value(1).toString().trimmed();
        }
    }
    const QString serie = SerieNumero();
    // SAT sales carry NFCE_CONFIGURACAO's series as NSERIE; any other application uses
    // NFE_NUMERO's.
    const QString nserie = aplicacao == "SAT" ? serieConfiguracao : serie;

    QList<VendaEnvio> vendas;
    {
        // A sale is pending when INTEGRA is 0 or null, CFE is not 0 and it is not in contingency.
        // A missing customer becomes 1, and a missing seller becomes the operator of the open
        // movement (STATUS_MOVIMENTO 'A').
        const QList<Registro> linhas = Le(ExecutaSql(
            m_local,
            "SELECT ID,NPV,CHAVECFE,VALOR_TOTAL_PRODUTOS,CODIGO_NUMERICO,DATA_HORA_EMISSAO,CODIGO_MODELO,"
            "COMPRA_CONTRATO,SERIE,COALESCE(TROCO, 0) AS TROCO,COALESCE(VALOR_DESCONTO, 0) AS VALOR_DESCONTO,"
            "CASE COALESCE(ID_CLIENTE, 0) WHEN 0 THEN 1 ELSE COALESCE(ID_CLIENTE, 0) END AS ID_CLIENTE,"
            "CASE COALESCE(ID_VENDEDOR, 0) WHEN 0 THEN (SELECT FIRST 1 ID_NFCE_OPERADOR FROM NFCE_MOVIMENTO "
            "WHERE "
            "STATUS_MOVIMENTO='A') ELSE COALESCE(ID_VENDEDOR,0) END AS ID_VENDEDOR FROM NFE_CABECALHO WHERE "
            "((INTEGRA=0) OR (INTEGRA IS NULL)) AND CFE<>0 AND ((CONTINGENCIA<>'SIM') OR (CONTINGENCIA IS "
            "NULL)) "
            "ORDER BY ID"));
        for (const Registro& q : linhas) {
            VendaEnvio v;
            v.id = q.value("ID").toInt();
            v.numero = Txt(q, "CODIGO_NUMERICO").toInt();
            v.serie = serie;
            v.nserie = nserie;
            v.npv = Txt(q, "NPV");
            v.chave = Txt(q, "CHAVECFE");
            v.emissao = q.value("DATA_HORA_EMISSAO").toDateTime();
            v.modelo = Txt(q, "CODIGO_MODELO");
            v.totalProdutos = Num(q, "VALOR_TOTAL_PRODUTOS");
            v.troco = Num(q, "TROCO");
            v.desconto = Num(q, "VALOR_DESCONTO");
            v.cliente = q.value("ID_CLIENTE").toInt();
            v.vendedor = q.value("ID_VENDEDOR").toInt();
            v.aplicacao = aplicacao;
            vendas << v;
        }
    }

    // The local marks of committed sales go in batches, each batch one local commit: a run
    // cut before a batch's commit sends its sales again, and a re-sent sale replaces its rows.
    QList<int> marcar;
    QElapsedTimer desdeMarca;
    desdeMarca.start();
    // Writes INTEGRA=1 for the collected IDs in one local transaction, then restarts the 500 ms
    // clock. On an error the list is kept and the exception propagates.
    const auto marca = [&] {
        if (marcar.isEmpty())
            return;
        Transacao transacao(m_local);
        QSqlQuery u(m_local);
        if (!u.prepare("UPDATE NFE_CABECALHO SET INTEGRA=1 WHERE ID=?"))
            throw ErroBanco(u.lastError().text().toStdString());
        for (int id : marcar) {
            u.bindValue(0, id);
            if (!u.exec())
                throw ErroBanco(u.lastError().text().toStdString());
        }
        transacao.Confirma();
        marcar.clear();
        desdeMarca.restart();
        Ponto("venda:marcada");
    };
    // Marks whatever is left when the step ends by return, interruption or exception. Its own
    // errors are only logged, because it runs in a destructor; those sales go out again next run.
    struct MarcaAoSair {
        std::function<void()> marca;
        ~MarcaAoSair() {
            try {
                marca();
            } catch (const std::exception& erro) {
                qCWarning(logIntegracao)
                    << "vendas enviadas sem a marca local (irão de novo):" << erro.what();
            }
        }
    } aoSair{marca};

    // Items and payments are read for 200 sales at a time and freed afterwards, so memory holds
    // one slice rather than the whole backlog.
    constexpr int VendasPorLeitura = 200;
    constexpr int MarcasPorLote = 100;
    for (int inicio = 0; inicio < vendas.size(); inicio += VendasPorLeitura) {
        const int fim = std::min<int>(vendas.size(), inicio + VendasPorLeitura);
        LeItensEPagamentos(vendas, inicio, fim);
        for (int k = inicio; k < fim; ++k) {
            const VendaEnvio& venda = vendas[k];
            if (isInterruptionRequested())
                return;
            // Conflicts with another checkout are retried with the same waits as RepeteEmConflito.
            // Any other error ends the sales step without failing the run; later steps still run.
            for (int tentativa = 1;; ++tentativa) {
                try {
                    EnviaVenda(venda);
                    break;
                } catch (const std::exception& erro) {
                    if (ConflitoConcorrente(erro) && tentativa < TentativasConflito) {
                        qCInfo(logIntegracao)
                            << "venda" << venda.numero << "em conflito com outro caixa, de novo";
                        QThread::msleep(std::min(20 * tentativa, 200));
                        continue;
                    }
                    // the remaining sales wait for the next run
                    qCWarning(logIntegracao) << "venda" << venda.numero << "não enviada:" << erro.what();
                    return;
                }
            }
            // A sale with no items is sent but never marked, so every run reads and sends it
            // again.
            if (!venda.itens.isEmpty())
                marcar << venda.id;
            // Marks are committed every 100 sales or every 500 ms, whichever comes first.
            if (marcar.size() >= MarcasPorLote || desdeMarca.elapsed() >= 500)
                marca();
            Informa("Integrando Registros / Vendas...- " + QString::number(k + 1));
        }
        // the sales sent free their items
        for (int k = inicio; k < fim; ++k) {
            vendas[k].itens.clear();
            vendas[k].pagamentos.clear();
        }
    }
    // Marks the tail. The destructor that runs afterwards finds the list empty.
    marca();
}

// Writes one sale in one back-office transaction. The coupon's payments and earlier items are
// replaced, the items are inserted with their stock moved, and their products are marked for the
// other checkouts. Nothing stays unless Confirma is reached.
void Integrador::EnviaVenda(const VendaEnvio& v) {
    Comandos& c = ComandosRetaguarda();
    const int n = v.numero;
    const QString& s = v.serie;
    TransacaoFirebird transacao(m_balcao);
    Ponto("venda:inicio");

    Executa(c.inicioVenda, transacao, {n, s});
    // If items are already there, the coupon was sent before. Its earlier stock goes back first,
    // so sending twice moves the stock once.
    const int anteriores = c.inicioVenda.Proxima() ? c.inicioVenda.Valor(0).toInt() : 0;
    c.inicioVenda.Fecha();
    if (anteriores > 0)
        DevolveEstoqueVenda(transacao, n, s);
    Ponto("venda:devolvida");

    // A missing or failing pre-sale link is only logged; it does not stop the sale.
    if (!v.npv.isEmpty()) {
        try {
            Executa(c.preVenda, transacao, {QString::number(n), v.npv});
        } catch (const std::exception& erro) {
            qCInfo(logIntegracao) << "pré-venda" << v.npv << "sem COO:" << erro.what();
        }
    }

    try {
        const bool nfce = v.aplicacao == "NFCE";
        // NFCE reads "Vendas/<chave>-procNfe.xml" and other applications read
        // "Vendas/AD<chave>.xml". An empty key or a missing file stores nothing, and storage
        // errors are only logged.
        const QString arquivo =
            m_cfg.pasta + (nfce ? "Vendas/" + v.chave + "-procNfe.xml" : "Vendas/AD" + v.chave + ".xml");
        QFile f(arquivo);
        if (!v.chave.isEmpty() && f.open(QIODevice::ReadOnly))
            GravaXMLIntegrador("TmSaida", v.chave, nfce ? "tpNfce" : "tpSat", f.readAll(), v.emissao.date());
    } catch (const std::exception& erro) {
        qCInfo(logIntegracao) << "XML da venda" << n << "não guardado:" << erro.what();
    }

    // Each payment's value is adjusted by ValorPagamento using the sale's change.
    for (const VendaEnvio::Pagamento& p : v.pagamentos)
        Executa(c.pagamento, transacao,
                {p.tipo, MapeamentoIntegracao::ValorPagamento(p.descricao, p.valor, v.troco), n, v.emissao,
                 p.autorizacao, p.nsu, p.rede, s, p.bandeira});
    Ponto("venda:pagamentos");

    QList<double> totais;
    for (const VendaEnvio::Item& i : v.itens)
        totais << i.total;
    // The sale's discount is spread over the item totals. descontos.value(k) gives 0 for an item
    // beyond the list.
    const QList<double> descontos = MapeamentoIntegracao::RateiaDesconto(totais, v.totalProdutos, v.desconto);

    QStringList vendidos;
    const QString descricao = "Emissao de venda do CFE: " + QString::number(n);
    for (int k = 0; k < v.itens.size(); ++k) {
        const VendaEnvio::Item& i = v.itens[k];
        const Comandos::Fiscal& f = c.DadosFiscais(transacao, i.codigo);
        // The same quantity, truncated to 3 decimals, goes to the item row and to the stock exit,
        // so the two agree.
        const double quantidade = TruncaDecimais(3, i.quantidade);
        const double desconto = descontos.value(k);
        // An item totalling 10.00 at a rate of 18 gives ICMS 1.80 and a base of 10.00. A zero rate
        // stores 0 for both.
        const double icms = i.total * f.aliquota / 100;
        // Values follow the INSERT's column list one for one. VALORTOTAL is other expenses plus
        // total minus discount: 0.50 + 10.00 − 1.25 stores 9.25.
        Executa(c.item, transacao,
                {"0",
                 n,
                 f.tecf.left(2),
                 m_cfg.numeroEcf.toInt(),
                 v.emissao,
                 v.cliente,
                 i.codigo,
                 quantidade,
                 desconto,
                 v.vendedor,
                 "12:00",
                 TruncaDecimais(2, i.unitario),
                 TruncaDecimais(2, i.outras + i.total - desconto),
                 f.cfop.left(4),
                 f.cst.left(4),
                 f.cstpis.left(3),
                 v.nserie,
                 v.modelo.left(2),
                 0,
                 icms > 0 ? TruncaDecimais(2, i.total) : 0.0,
                 TruncaDecimais(2, icms),
                 i.id,
                 TruncaDecimais(2, i.outras),
                 v.chave,
                 s,
                 TruncaDecimais(2, f.aliquota),
                 TruncaDecimais(2, f.custo)});
        // An exit ("1") on ESTOQUE ("2") with the recipe and container, inside the sale's
        // transaction.
        c.estoque.Movimenta(transacao, {"1", i.codigo, "2", descricao, {}, quantidade});
        // A product sold on several lines is marked only once.
        if (!vendidos.contains(i.codigo))
            vendidos << i.codigo;
    }
    // Marked after all items so each product takes one UPDATE per sale.
    for (const QString& codigo : vendidos)
        MarcaProdutoOutrosCaixas(transacao, codigo);
    Ponto("venda:itens");
    transacao.Confirma();
    Ponto("venda:confirmada");
}

// ---------------------------------------------------------------- Cash book and receivables

namespace {

// Describes one local cash table: its name and date column, the TIPO and DESCRICAO written to
// TBCAIXA, and the progress text.
struct MovimentoCaixa {
    const char* tabela;
    const char* colunaData;
    const char* tipo;
    const char* descricao;
    const char* progresso;
};

} // namespace

// Copies each pending row of m.tabela (INTEGRA 0 or null) to TBCAIXA in a back-office transaction
// of its own, then marks it locally. Both callers pass literal table names, which are pasted into
// the SQL.
static void IntegraMovimentosCaixa(Integrador& integrador, const ConfiguracaoIntegrador& cfg,
                                   const MovimentoCaixa& m,
                                   const std::function<void(const QString&)>& ponto) {
    QSqlDatabase local = integrador.Local();
    QSqlDatabase balcao = integrador.Balcao();
    QList<Registro> linhas = Le(ExecutaSql(
        local,
        QString("SELECT * FROM %1 WHERE ((INTEGRA=:p1) OR (INTEGRA IS NULL)) ORDER BY ID").arg(m.tabela),
        {0}));
    int contagem = 0;
    for (const Registro& r : linhas) {
        if (integrador.isInterruptionRequested())
            return;
        int operador = 0;
        QString login;
        // With no movement found, the operator is 0 and the login is empty; the row still goes.
        QSqlQuery o = ExecutaSql(local, "SELECT ID_NFCE_OPERADOR FROM NFCE_MOVIMENTO WHERE ID=:p1",
                                 {r.value("ID_NFCE_MOVIMENTO")});
        if (o.next())
            operador = o.value(0).toInt();
        QSqlQuery l = ExecutaSql(local, "SELECT LOGIN FROM NFCE_OPERADOR WHERE ID=:p1", {operador});
        if (l.next())
            login = l.value(0).toString();
        {
            Transacao transacao(balcao);
            // a row sent before a cut run is replaced, not doubled
            ExecutaSql(balcao, "DELETE FROM TBCAIXA WHERE IDS=:p1 AND TIPO=:p2 AND COMPUTADOR=:p3",
                       {r.value("ID"), QString(m.tipo), cfg.computador.left(70)});
            ExecutaSql(balcao,
                       "INSERT INTO "
                       "TBCAIXA(DATA,HORA,TIPO,DESCRICAO,FPGTO,DESCFORMA,TERMINAL,COMPUTADOR,FECHADO,VALOR,"
                       "CODVENDEDOR,VENDEDOR,NPV,CANCELADO,IDS)VALUES(:p1,:p2,:p3,:p4,:p5,:p6,:p7,:p8,:p9,:"
                       "p10,:p11,:p12,"
                       ":p13,:p14,:p15)",
                       {r.value(m.colunaData).toDate(), FormatDateTime("hh:nn:ss", GetRelogio().Agora()),
                        QString(m.tipo), QString(m.descricao), 1, "DINHEIRO", 1, cfg.computador.left(70), "N",
                        r.value("VALOR"), operador, login, 0, 0, r.value("ID")});
            ponto("caixa:inserido");
            transacao.Confirma();
        }
        // The local mark runs after the back-office commit. A cut between the two sends the row
        // again, and the DELETE above keeps it single.
        ExecutaSql(local, QString("UPDATE %1 SET INTEGRA=1 WHERE ID=:p1").arg(m.tabela), {r.value("ID")});
        // Emitted directly, without Informa's 100 ms throttle.
        emit integrador.Progresso(QString(m.progresso) + QString::number(++contagem));
    }
}

void Integrador::IntegraSangrias() {
    // Runs only when LANCACAIXA reads "1"; otherwise the rows stay pending locally.
    if (!m_cfg.lancaCaixa)
        return;
    IntegraMovimentosCaixa(
        *this, m_cfg,
        {"NFCE_SANGRIA", "DATA_SANGRIA", "R", "SANGRIA", "Integrando Registros / Sangrias...- "},
        [this](const QString& p) { Ponto(p); });
}

void Integrador::IntegraSuprimentos() {
    if (!m_cfg.lancaCaixa)
        return;
    IntegraMovimentosCaixa(
        *this, m_cfg,
        {"NFCE_SUPRIMENTO", "DATA_SUPRIMENTO", "A", "SUPRIMENTO", "Integrando Registros / Suprimentos...- "},
        [this](const QString& p) { Ponto(p); });
}

void Integrador::IntegraContasReceber() {
    if (!m_cfg.contasReceber)
        return;
    // Runs only when CRECEBER reads "1". Pending rows have INTEGRA 0 or null.
    QList<Registro> linhas = Le(ExecutaSql(
        m_local,
        "SELECT * FROM FIN_LANCAMENTO_RECEBER WHERE ((INTEGRA=:p1) OR (INTEGRA IS NULL)) ORDER BY ID", {0}));
    int contagem = 0;
    for (const Registro& r : linhas) {
        if (isInterruptionRequested())
            return;
        // An empty document becomes "0" and an empty customer becomes "1".
        QString doc = r.value("NUMERO_DOCUMENTO").toString().trimmed();
        if (doc.isEmpty())
            doc = "0";
        QString cliente = r.value("ID_CLIENTE").toString().trimmed();
        if (cliente.isEmpty())
            cliente = "1";
        {
            Transacao transacao(m_balcao);
            // Document 123 becomes DOCUMENTO "CP123" with COO "123" and this checkout's NECF.
            // These three identify the row a re-send replaces.
            ExecutaSql(m_balcao, "DELETE FROM TBCONTASRECEBER WHERE DOCUMENTO=:p1 AND COO=:p2 AND NECF=:p3",
                       {"CP" + doc, doc, m_cfg.numeroEcf});
            ExecutaSql(m_balcao,
                       "INSERT INTO "
                       "TBCONTASRECEBER(PEDIDO,DOCUMENTO,CODCLIENTE,VALOR,DATAMOVIMENTO,STATUS,VENCIMENTO,"
                       "EMPRESA,OBSERVACOES,TIPO,NOTA,FILIAL,COO,NECF) "
                       "VALUES(:pPEDIDO,:pDOCUMENTO,:pCODCLIENTE,:pVALOR,"
                       ":pDATAMOVIMENTO,:pSTATUS,:pVENCIMENTO,:pEMPRESA,:pOBSERVACOES,:pTIPO,:pNOTA,:pFILIAL,"
                       ":pCOO,:pNECF)",
                       {doc, "CP" + doc, cliente.toInt(), r.value("VALOR_TOTAL"), r.value("DATA_LANCAMENTO"),
                        "EM ABERTO", r.value("PRIMEIRO_VENCIMENTO"), "1", "", "2", 0, "1", doc,
                        m_cfg.numeroEcf});
            transacao.Confirma();
        }
        // Marked only after the back-office commit, so a cut run sends the entry again and the
        // DELETE above absorbs it.
        ExecutaSql(m_local, "UPDATE FIN_LANCAMENTO_RECEBER SET INTEGRA=:p0 WHERE ID=:p1", {1, r.value("ID")});
        Informa("Integrando Registros / Contas a Receber...- " + QString::number(++contagem));
    }
}

// ---------------------------------------------------------------- Products

void Integrador::IntegraProdutos() {
    const QString coluna = ColunaVerificada("TBPRODUTO");
    // IS DISTINCT FROM 'N' treats NULL and 'S' alike as pending.
    const QString pendente = coluna + " IS DISTINCT FROM 'N'";

    // deletions: the local copy goes first, the mark after, so a cut run deletes again
    {
        // IDs are read in full before any delete, so the back-office cursor is finished first.
        QList<int> apagar;
        QSqlQuery q = ExecutaSql(m_balcao, "SELECT ID FROM TBPRODUTO WHERE " + pendente + " AND ACAO='D'");
        while (q.next())
            apagar << q.value(0).toInt();
        for (int id : apagar) {
            if (isInterruptionRequested())
                return;
            // A failed deletion is logged and left pending, and the loop moves on to the next ID.
            try {
                ExecutaSql(m_local, "DELETE FROM PRODUTO WHERE ID=:p1", {id});
                ExecutaSql(m_balcao, "UPDATE TBPRODUTO SET " + coluna + "=:p1 WHERE ID=:p2", {"N", id});
            } catch (const std::exception& erro) {
                ErroIntegracao = QString::fromUtf8(erro.what());
                qCWarning(logIntegracao) << "produto" << id << "não apagado:" << erro.what();
            }
        }
    }

    QString regime;
    {
        QSqlQuery c = ExecutaSql(m_local, "SELECT FIRST 1 REGIME FROM NFCE_CONFIGURACAO ORDER BY ID");
        if (c.next())
            regime = c.value(0).toString().trimmed();
    }
    // Only products for resale or own production are imported.
    const QString filtro = " FROM TBPRODUTO WHERE " + pendente + " AND ((REVENDA=1) OR (PRODUCAO=1))";
    int total = 0;
    {
        // The count only feeds the progress text and the early return.
        QSqlQuery c = ExecutaSql(m_balcao, "SELECT COUNT(*) AS TOTAL" + filtro);
        if (c.next())
            total = c.value(0).toInt();
    }
    if (total == 0)
        return;

    QHash<QString, std::optional<double>> ibpt; // per NCM: national + state rate
    // Looked up once per NCM per run, including misses. An NCM absent from TBIBPTAX gives IMPOSTO
    // 0. Rates 13.45 and 18 on a price of 10.00 give IMPOSTO 3.145.
    const auto taxa = [&](const QString& ncm) -> std::optional<double> {
        auto achada = ibpt.find(ncm);
        if (achada != ibpt.end())
            return *achada;
        QSqlQuery t =
            ExecutaSql(m_balcao, "SELECT FIRST 1 ALIQNAC,ESTADUAL FROM TBIBPTAX WHERE CODIGO=:p1", {ncm});
        std::optional<double> valor;
        if (t.next())
            valor = t.value(0).toDouble() + t.value(1).toDouble();
        ibpt.insert(ncm, valor);
        return valor;
    };

    const QDate hoje = GetRelogio().Hoje();
    // The lowest int, so the first page's "ID>:p1" takes every ID.
    int ultimo = std::numeric_limits<int>::min();
    // The pages are read by key, each after the last ID of the one before, so rows still
    // pending are never skipped. Several pages share one local transaction (each commit is
    // a synchronous write); their back-office marks follow that commit.
    const int paginasPorLote = std::max(1, m_cfg.paginasPorLote);
    int pagina = 0;
    for (bool fim = false; !fim;) {
        if (isInterruptionRequested())
            return;
        QVariantList importados;
        QVariantList recusados;
        // If `ultimo` has not moved by the time of an error, no page was read in this lot.
        const int inicioLote = ultimo;
        int primeiroDoLote = 0;
        try {
            Transacao transacao(m_local);
            QSqlQuery u(m_local);
            // MATCHING (GTIN): a local product with the same GTIN (the back-office code cut to 14
            // characters) is updated; otherwise one is inserted.
            if (!u.prepare(
                    " UPDATE OR INSERT INTO PRODUTO (  ID ,ID_UNIDADE_PRODUTO ,GTIN, CODIGO_INTERNO, NOME,  "
                    "DESCRICAO_PDV, "
                    "VALOR_VENDA, QUANTIDADE_ESTOQUE, QUANTIDADE_ESTOQUE_ANTERIOR, ESTOQUE_MINIMO, "
                    "ESTOQUE_MAXIMO, IAT, "
                    "IPPT, NCM, TIPO_ITEM_SPED, DATA_CADASTRO,CSTPIS,PICMS,CFOP,PIS,COFINS,CST,  "
                    "TOTALIZADOR_PARCIAL, "
                    "CODIGO_BALANCA, IMPOSTO,ID_SUB_GRUPO,CEST,UNIDADE,PROMO,ORIGEM,IMAGEM) VALUES ( :pID,"
                    ":pID_UNIDADE_PRODUTO,:pGTIN,:pCODIGO_INTERNO,:pNOME, "
                    ":pDESCRICAO_PDV,:pVALOR_VENDA,:pQTD_ESTOQUE,"
                    ":pQTD_ESTOQUE_ANTERIOR,:pESTOQUE_MIN,:pESTOQUE_MAX,:pIAT,:pIPPT,:pNCM, :pTIPO_ITEM_SPED,"
                    ":pDATA_ESTOQUE,:pCSTPIS,:pPICMS,:pCFOP,:pPIS,:pCOFINS,:pCST, :pTOTALIZADOR_PARCIAL,"
                    ":pCODIGO_BALANCA,:pIMPOSTO,:pID_SUBGRUPO,:pCEST,:pUNIDADE,:pPROMO,:pORIGEM,:pIMAGEM) "
                    "MATCHING "
                    "(GTIN)"))
                throw ErroBanco(u.lastError().text().toStdString());
            for (int noLote = 0; noLote < paginasPorLote; ++noLote, ++pagina) {
                // With TamanhoPagina 500 and 1200 products, the pages show 500, 1000 and 1200 of
                // 1200.
                Informa(QString("Integrando %1 / %2 Produtos. Aguarde!")
                            .arg(std::min(total, (pagina + 1) * TamanhoPagina))
                            .arg(total));
                const QList<Registro> linhas = Le(ExecutaSql(
                    m_balcao,
                    QString("SELECT FIRST %1 ID, BALANCA, ACAO, UNIDADE, CODIGO, CODLOJA, DESCRICAO, VENDA, "
                            "ESTOQUE, MINIMO, MAXIMO, CLASSIFICACAO, CSTPIS, CFOPV, CST, PIS, COFINS,  CEST, "
                            "PROMO, ORIGEM, TECF, ALIQUOTA, IMAGEM")
                            .arg(TamanhoPagina) +
                        filtro + " AND ID>:p1 ORDER BY ID",
                    {ultimo}));
                // An empty page ends the loop after this lot is committed.
                if (linhas.isEmpty()) {
                    fim = true;
                    break;
                }
                if (noLote == 0)
                    primeiroDoLote = linhas.first().value("ID").toInt();
                // `ultimo` moves forward before any write, so a lot that fails is not read again
                // in this run.
                ultimo = linhas.last().value("ID").toInt();
                Ponto("produtos:pagina-lida");
                for (const Registro& r : linhas) {
                    // Deletion rows on a page are skipped here and left out of the lot's mark; the
                    // deletion pass handles them.
                    if (r.value("ACAO").toString().trimmed() == "D")
                        continue;
                    const QString codigo = r.value("CODIGO").toString().trimmed();
                    const QString descricao = r.value("DESCRICAO").toString().trimmed();
                    const QString ncm = r.value("CLASSIFICACAO").toString().trimmed().left(8);
                    const QString cstpis = r.value("CSTPIS").toString().trimmed().left(2);
                    const auto [cfop, cst] = MapeamentoIntegracao::CfopCst(r.value("CFOPV").toString(),
                                                                           r.value("CST").toString(), regime);
                    const double venda = r.value("VENDA").toDouble();
                    // Only a non-empty NCM is looked up.
                    const std::optional<double> aliquotas = ncm.isEmpty() ? std::nullopt : taxa(ncm);
                    // One value per placeholder in the statement's order, bound by position below.
                    // CSTPIS fills two columns.
                    const QVariantList valores = {
                        r.value("ID"),
                        MapeamentoIntegracao::UnidadeProduto(r.value("UNIDADE").toString()),
                        codigo.left(14),
                        r.value("CODLOJA").toString().trimmed().left(8),
                        descricao.left(150),
                        descricao.left(30),
                        venda,
                        r.value("ESTOQUE").toDouble(),
                        0.0,
                        r.value("MINIMO").toDouble(),
                        r.value("MAXIMO").toDouble(),
                        "A",
                        "T",
                        ncm,
                        cstpis,
                        hoje,
                        cstpis,
                        MapeamentoIntegracao::AliquotaIcms(r.value("TECF").toString(),
                                                           r.value("ALIQUOTA").toDouble()),
                        cfop,
                        r.value("PIS").toDouble(),
                        r.value("COFINS").toDouble(),
                        cst,
                        "0",
                        MapeamentoIntegracao::CodigoBalanca(r.value("BALANCA").toString(), codigo),
                        aliquotas ? venda * *aliquotas / 100 : 0.0,
                        2,
                        r.value("CEST").toString().trimmed(),
                        r.value("UNIDADE").toString().trimmed().left(2),
                        r.value("PROMO").toString().trimmed(),
                        r.value("ORIGEM").toString().trimmed().left(1),
                        r.value("IMAGEM"),
                    };
                    for (int i = 0; i < valores.size(); ++i)
                        u.bindValue(i, valores[i]);
                    if (!u.exec()) {
                        // a bad row is remembered and skipped: it stays pending in the back office
                        ErroIntegracao = "Produto " + codigo + ": " + u.lastError().text();
                        qCWarning(logIntegracao).noquote() << ErroIntegracao;
                        recusados << r.value("ID");
                        continue;
                    }
                    importados << r.value("ID");
                }
            }
            Ponto("produtos:pagina-gravada");
            transacao.Confirma();
        } catch (const std::exception& erro) {
            if (ultimo == inicioLote)
                throw; // nothing could be read: the back office is not answering
            // the lot is rolled back: its rows stay pending for the next run
            ErroIntegracao = QString::fromUtf8(erro.what());
            qCWarning(logIntegracao) << "lote de produtos desfeito:" << erro.what();
            // The lot waits for the next run while this run carries on with the pages after it.
            continue;
        }
        // Nothing imported or refused (no rows, or only deletions) leaves nothing to mark.
        if (importados.isEmpty() && recusados.isEmpty())
            continue;
        Ponto("produtos:pagina-confirmada");

        // the back-office marks only after the local commit: a run cut here imports the lot again.
        // One statement marks the lot's range of IDs, leaving out the rows that failed.
        RepeteEmConflito([&] {
            Transacao marcas(m_balcao);
            // With refused IDs 7 and 9 the statement ends "AND ID NOT IN (:p4,:p5)", since the
            // three fixed values take :p1 to :p3.
            QVariantList valores{"N", primeiroDoLote, ultimo};
            QStringList fora;
            // Only the first 250 refused IDs go into the NOT IN list.
            for (const QVariant& id : recusados.mid(0, 250)) {
                fora << ":p" + QString::number(valores.size() + 1);
                valores << id;
            }
            ExecutaSql(m_balcao,
                       "UPDATE TBPRODUTO SET " + coluna + "=:p1 WHERE ID>=:p2 AND ID<=:p3 AND " + pendente +
                           " AND ((REVENDA=1) OR (PRODUCAO=1)) AND ((ACAO IS NULL) OR (ACAO<>'D'))" +
                           (fora.isEmpty() ? QString() : " AND ID NOT IN (" + fora.join(',') + ")"),
                       valores);
            // Refused IDs beyond the first 250 are set to 'N' by the range update and then back to
            // 'S' one by one in the same transaction. With 300 refused, the last 50 take this
            // path.
            for (int inicio = 250; inicio < recusados.size();
                 inicio += 250) // more failures than one list holds
                for (const QVariant& id : recusados.mid(inicio, 250))
                    ExecutaSql(m_balcao, "UPDATE TBPRODUTO SET " + coluna + "=:p1 WHERE ID=:p2", {"S", id});
            // A conflict rolls back the whole mark and RepeteEmConflito runs it again from the
            // top.
            marcas.Confirma();
        });
        Ponto("produtos:pagina-marcada");
    }
}

// ---------------------------------------------------------------- Customers, sellers, payment forms

void Integrador::IntegraClientes() {
    // Deletions run first; then every pending customer is upserted locally and marked.
    const QString coluna = ColunaVerificada("TBCLIENTES");
    const QString pendente = coluna + " IS DISTINCT FROM 'N'";
    {
        QList<QPair<int, QVariant>> apagar;
        QSqlQuery q =
            ExecutaSql(m_balcao, "SELECT ID,CODCLIENTE FROM TBCLIENTES WHERE " + pendente + " AND ACAO='D'");
        while (q.next())
            apagar.append({q.value(0).toInt(), q.value(1)});
        for (const auto& [id, codigo] : apagar) {
            // The local customer is found by CODCLIENTE, or by ID when CODCLIENTE is null.
            ExecutaSql(m_local, "DELETE FROM CLIENTE WHERE ID=:p1",
                       {codigo.isNull() ? QVariant(id) : codigo});
            ExecutaSql(m_balcao, "UPDATE TBCLIENTES SET " + coluna + "=:p1 WHERE ID=:p2", {"N", id});
        }
    }
    QList<Registro> linhas = Le(ExecutaSql(m_balcao, "SELECT * FROM TBCLIENTES WHERE " + pendente +
                                                         " AND ((ACAO IS NULL) OR (ACAO<>'D')) ORDER BY ID"));
    int contagem = 0;
    for (const Registro& r : linhas) {
        if (isInterruptionRequested())
            return;
        Informa(QString("Integrando %1 Registros de Clientes. Aguarde!").arg(++contagem));
        const auto t = [&](const char* c) { return r.value(c).toString().trimmed(); };
        QString documento = t("CNPJCPF");
        if (documento.isEmpty())
            documento = "0";
        // Documents are checked but not rejected. An 11-digit number failing ValidaCPF, or a
        // 14-digit one failing ValidaCNPJ, is logged and still imported; the placeholder "0" is
        // not checked.
        const QString digitos = SemPontuacao(documento, ".-/ ");
        if (digitos != "0" &&
            ((digitos.size() == 11 && !ValidaCPF(digitos)) || (digitos.size() == 14 && !ValidaCNPJ(digitos))))
            qCWarning(logIntegracao) << "cliente" << r.value("ID").toInt()
                                     << "com documento inválido:" << documento;
        const bool fisica = t("TIPOPESSOA") == "FISICA";
        // MATCHING (ID) replaces a customer written earlier. Values follow the column list one for
        // one.
        ExecutaSql(
            m_local,
            "UPDATE OR INSERT INTO CLIENTE(ID,ID_SITUACAO_CLIENTE,NOME,FANTASIA,EMAIL,CPF_CNPJ,RG,ORGAO_RG,"
            "DATA_EMISSAO_RG,SEXO,INSCRICAO_ESTADUAL , INSCRICAO_MUNICIPAL ,TIPO_PESSOA ,DATA_CADASTRO , "
            "LOGRADOURO ,NUMERO ,COMPLEMENTO ,CEP , BAIRRO ,CIDADE ,UF ,FONE1 ,FONE2 ,CELULAR ,CONTATO, "
            "CODIGO_IBGE_CIDADE , CODIGO_IBGE_UF) VALUES "
            "(:pID,:pID_SITUACAO_CLIENTE,:pNOME,:pFANTASIA,:pEMAIL,"
            ":pCPF_CNPJ,:pRG,:pORGAO_RG,:pDATA_EMISSAO_RG,:pSEXO,:pINSCRICAO_ESTADUAL,:pINSCRICAO_MUNICIPAL,"
            ":pTIPO_PESSOA,:pDATA_CADASTRO,:pLOGRADOURO,:pNUMERO,:pCOMPLEMENTO,:pCEP,:pBAIRRO,:pCIDADE,:pUF,"
            ":pFONE1,:pFONE2,:pCELULAR,:pCONTATO,:pCODIGO_IBGE_CIDADE,:pCODIGO_IBGE_UF) MATCHING (ID)",
            {r.value("ID"),
             1,
             t("RAZAOSOCIAL").left(40),
             t("RAZAOSOCIAL").left(40),
             t("EMAIL"),
             documento.left(20),
             t("INSCRICAOESTADUAL"),
             "MG",
             r.value("DATACADASTRO"),
             "M",
             fisica ? SemPontuacao(t("INSCRICAOESTADUAL"), ".-/") : QString(""),
             "",
             fisica ? "F" : "J",
             r.value("DATACADASTRO"),
             t("ENDERECO"),
             t("NUMERO").left(6),
             "",
             SemPontuacao(t("CEP"), ".-").left(8),
             t("BAIRRO"),
             t("CIDADE"),
             t("ESTADO").left(2),
             "0000000000",
             "0000000000",
             "0000000000",
             "",
             3119104,
             31});
        // The mark follows the local write. A run cut between the two writes the customer again,
        // which MATCHING (ID) absorbs.
        ExecutaSql(m_balcao, "UPDATE TBCLIENTES SET " + coluna + "=:p1 WHERE ID=:p2", {"N", r.value("ID")});
    }
}

void Integrador::IntegraVendedores() {
    // Sellers are pending only while their column is exactly 'S'; a null column is not read.
    const QString coluna = ColunaVerificada("TBVENDEDORES");
    const QList<Registro> linhas =
        Le(ExecutaSql(m_balcao, "SELECT * FROM TBVENDEDORES WHERE " + coluna + "=:p1 ORDER BY ID", {"S"}));
    for (const Registro& r : linhas) {
        if (isInterruptionRequested())
            return;
        QVariantList direitos;
        const QList<Registro> permissoes = Le(ExecutaSql(
            m_balcao, "SELECT * FROM TBPERMISSOES WHERE IDUSUARIO=:p1 ORDER BY ID DESC", {r.value("ID")}));
        // With no permissions row every right is "NAO"; otherwise each flag goes through SimNao.
        const auto direito = [&](const QString& c) {
            return permissoes.isEmpty() ? QString("NAO") : SimNao(permissoes.first().value(c).toString());
        };
        // Twenty values in all: the four seller fields, then CK189–CK191 for F8–F10, MF1–MF11,
        // CK141 for MFF8 and CK142 for LIBERA, in the INSERT's order.
        direitos << direito("CK189") << direito("CK190") << direito("CK191");
        for (int i = 1; i <= 11; ++i)
            direitos << direito("MF" + QString::number(i));
        direitos << direito("CK141") << direito("CK142");
        // the local copy holds a salted hash, never the clear text
        const QString senha = r.value("SENHA").toString();
        // An empty password stays empty and a stored hash is kept as it is; anything else is
        // hashed before it is written.
        const QString guardada = senha.isEmpty()                ? QString()
                                 : SenhaOperador::EhHash(senha) ? senha
                                                                : SenhaOperador::Hash(senha);
        {
            // Delete and insert share one local transaction, so the seller is never left missing.
            Transacao transacao(m_local);
            ExecutaSql(m_local, "DELETE FROM NFCE_OPERADOR WHERE ID=:p1", {r.value("ID")});
            ExecutaSql(m_local,
                       "INSERT INTO "
                       "NFCE_OPERADOR(ID,LOGIN,SENHA,NIVEL_AUTORIZACAO,F8,F9,F10,MF1,MF2,MF3,MF4,MF5,MF6,MF7,"
                       "MF8,MF9,MF10,MF11,MFF8,LIBERA) "
                       "VALUES(:p1,:p2,:p3,:p4,:p5,:p6,:p7,:p8,:p9,:p10,:p11,:p12,:p13,"
                       ":p14,:p15,:p16,:p17,:p18,:p19,:p20)",
                       QVariantList{r.value("ID"), r.value("NOME"), guardada, r.value("TIPO")} + direitos);
            transacao.Confirma();
        }
        // Marked after the local commit; a cut run writes the seller again.
        ExecutaSql(m_balcao, "UPDATE TBVENDEDORES SET " + coluna + "=:p1 WHERE ID=:p2", {"N", r.value("ID")});
    }
}

void Integrador::IntegraFormasPagamento() {
    const QString coluna = ColunaVerificada("TBFORMAPGTO");
    QString tefPadrao;
    {
        // The first parameters row's TEFPADRAO is written to every form's TEFMAUTO.
        QSqlQuery t = ExecutaSql(m_balcao, "SELECT FIRST 1 TEFPADRAO FROM TBPARAMETROS");
        if (t.next())
            tefPadrao = t.value(0).toString().trimmed();
    }
    QList<Registro> linhas = Le(
        ExecutaSql(m_balcao,
                   "SELECT ID,DESCRICAO,TPPAGTO,TEF,VINCULADO,TPGP,PARCELA,AUTORIZADORA,INTEGRADORA,IDCARTAO,"
                   "CRECEBER FROM TBFORMAPGTO WHERE " +
                       coluna + " IS DISTINCT FROM :p1 ORDER BY ID",
                   {"N"}));
    for (const Registro& r : linhas) {
        if (isInterruptionRequested())
            return;
        const QString receber = r.value("CRECEBER").toString().trimmed();
        // Forms with CRECEBER set to anything but "NAO" are skipped and never marked, so they are
        // read again on every run.
        if (!receber.isEmpty() && receber != "NAO")
            continue;
        QString cnpj;
        QSqlQuery f =
            ExecutaSql(m_balcao, "SELECT CNPJCPF FROM TBFORNECEDORES WHERE ID=:p1", {r.value("IDCARTAO")});
        if (f.next())
            cnpj = f.value(0).toString().trimmed();
        const QString tipo = r.value("TPPAGTO").toString().trimmed();
        {
            Transacao transacao(m_local);
            ExecutaSql(m_local, "DELETE FROM NFCE_TIPO_PAGAMENTO WHERE ID=:p1", {r.value("ID")});
            ExecutaSql(m_local,
                       "INSERT INTO NFCE_TIPO_PAGAMENTO (ID,CODIGO,DESCRICAO,PERMITE_TROCO,GERA_PARCELAS,TEF,"
                       "IMPRIMEVINCULADO,TIPOGP,PARCELAS,AUTORIZADORA,CNPJ,INTEGRADORA,TEFMAUTO) VALUES "
                       "(:p1,:p2,:p3,"
                       ":p4,:p5,:p6,:p7,:p8,:p9,:p10,:p11,:p12,:p13)",
                       {r.value("ID"), r.value("ID").toString().rightJustified(2, '0'), r.value("DESCRICAO"),
                        tipo == "1" || tipo == "2" ? "S" : "N", tipo == "5" ? "S" : "N", r.value("TEF"),
                        r.value("VINCULADO"), r.value("TPGP"), r.value("PARCELA"), r.value("AUTORIZADORA"),
                        cnpj, r.value("INTEGRADORA"), tefPadrao});
            transacao.Confirma();
        }
        ExecutaSql(m_balcao, "UPDATE TBFORMAPGTO SET " + coluna + "=:p1 WHERE ID=:p2", {"N", r.value("ID")});
    }
}

// ---------------------------------------------------------------- Cancellations, voided numbers, company

void Integrador::IntegraCancelamentos() {
    // For each local cancellation still unsent, the coupon's back-office records are undone in one
    // transaction, and the local row is marked afterwards.
    const QString serie = SerieNumero();
    QList<QPair<int, int>> linhas; // ID, COO
    {
        QSqlQuery q =
            ExecutaSql(m_local, "SELECT ID,COO FROM CANCELADOS WHERE ENVIADO=:p1 ORDER BY ID", {"N"});
        while (q.next())
            linhas.append({q.value(0).toInt(), q.value(1).toInt()});
    }
    int contagem = 0;
    for (const auto& [id, coo] : linhas) {
        if (isInterruptionRequested())
            return;
        QVariantList cabecalho;
        QSqlQuery c = ExecutaSql(
            m_local,
            "SELECT FIRST 1 CHAVECFE,SERIE,CODIGO_MODELO,DATA_HORA_EMISSAO FROM NFE_CABECALHO WHERE CFE=:p1",
            {coo});
        // Without a local header, the TBCANCELADOSCFE row is not written; the rest of the
        // cancellation still is.
        if (c.next())
            cabecalho = {c.value(0), c.value(1), c.value(2), c.value(3)};
        for (int tentativa = 1;; ++tentativa) {
            try {
                Comandos& cm = ComandosRetaguarda();
                TransacaoFirebird transacao(m_balcao);
                QList<QPair<QString, double>> lista;
                // The coupon's items give their stock back as entries before they are deleted.
                Executa(cm.itensAnteriores, transacao, {coo, serie});
                while (cm.itensAnteriores.Proxima())
                    lista.append(
                        {cm.itensAnteriores.Valor(0).toString(), cm.itensAnteriores.Valor(1).toDouble()});
                for (const auto& [codigo, quantidade] : lista)
                    cm.estoque.Movimenta(
                        transacao,
                        {"0", codigo, "2", "Cancelamento do CFE: " + QString::number(coo), {}, quantidade});
                Executa(cm.apagaItens, transacao, {coo, serie});
                // Each statement here is prepared afresh for a single execution.
                const auto roda = [&](const QString& sql, const QVariantList& valores) {
                    ComandoFirebird comando(sql);
                    Executa(comando, transacao, valores);
                };
                roda("DELETE FROM TBTIPOPAGTOCP WHERE COO=? AND SERIE=?", {coo, serie});
                if (m_cfg.contasReceber)
                    roda("DELETE FROM TBCONTASRECEBER WHERE COO=?", {QString::number(coo)});
                if (!cabecalho.isEmpty()) {
                    roda("DELETE FROM TBCANCELADOSCFE WHERE CUPOM=? AND CHAVE=?", {coo, cabecalho[0]});
                    roda("INSERT INTO TBCANCELADOSCFE (CUPOM,CHAVE,SERIE,MODELO,DATA) VALUES(?,?,?,?,?)",
                         QVariantList{coo} + cabecalho);
                }
                transacao.Confirma();
                break;
            } catch (const std::exception& erro) {
                if (ConflitoConcorrente(erro) && tentativa < TentativasConflito) {
                    QThread::msleep(std::min(20 * tentativa, 200));
                    continue;
                }
                // A non-conflict error leaves the loop and ends the run; this row and the rest
                // stay unsent.
                throw;
            }
        }
        // Marked only after the back-office commit; a cut run repeats the cancellation, whose
        // deletes and re-insert make it idempotent.
        ExecutaSql(m_local, "UPDATE CANCELADOS SET ENVIADO='S' WHERE ID=:p1", {id});
        Informa("Integrando Registros / Cancelados...- " + QString::number(++contagem));
    }
}

void Integrador::IntegraInutilizacoes() {
    const QString serie = SerieNumero();
    // Pending rows have INTEGRA 'N' or null; sent rows are marked 'S'.
    QList<Registro> linhas = Le(ExecutaSql(
        m_local, "SELECT * FROM TBINUTILIZADOS WHERE ((INTEGRA=:p1) OR (INTEGRA IS NULL)) ORDER BY ID",
        {"N"}));
    int contagem = 0;
    for (const Registro& r : linhas) {
        if (isInterruptionRequested())
            return;
        {
            Transacao transacao(m_balcao);
            // A range is identified by its first and last numbers and NFE_NUMERO's series; a
            // re-send replaces it.
            ExecutaSql(m_balcao,
                       "DELETE FROM TBINUTILIZADOSCFE WHERE NINICIAL=:p1 AND NFINAL=:p2 AND SERIE=:p3",
                       {r.value("NINICIAL"), r.value("NFINAL"), serie});
            ExecutaSql(
                m_balcao,
                "INSERT INTO TBINUTILIZADOSCFE (DATA,CODMOTIVO,MOTIVO,NINICIAL,NFINAL,PROTOCOLO,CHAVE,SERIE) "
                "VALUES(:p1,:p2,:p3,:p4,:p5,:p6,:p7,:p8)",
                {r.value("DATA"), r.value("CODMOTIVO"), r.value("MOTIVO"), r.value("NINICIAL"),
                 r.value("NFINAL"), r.value("PROTOCOLO"), r.value("CHAVE"), serie});
            transacao.Confirma();
        }
        ExecutaSql(m_local, "UPDATE TBINUTILIZADOS SET INTEGRA='S' WHERE ID=:p1", {r.value("ID")});
        Informa("Integrando Registros / Inutilizados...- " + QString::number(++contagem));
    }
}

void Integrador::IntegraEmpresa() {
    // Once set, by this run or an earlier one, the company step is skipped.
    if (EmpresaIntegrada)
        return;
    // Only the first company row by ID is used.
    const QList<Registro> empresas = Le(ExecutaSql(m_balcao, "SELECT * FROM TBEMPRESA ORDER BY ID"));
    if (!empresas.isEmpty()) {
        const auto t = [&](const char* c) { return Txt(empresas.first(), c); };
        Transacao transacao(m_local);
        // These updates have no WHERE clause, so every row of NFCE_CONFIGURACAO, EMPRESA and
        // EMPRESA_ENDERECO takes the company's values.
        ExecutaSql(
            m_local,
            "UPDATE NFCE_CONFIGURACAO SET RAZAOSOCIAL=:p1,ENDERECO=:p2,BAIRRO=:p3,CIDADE=:p4,UFEMPRESA=:p5,"
            "CNPJSOFTWARE=:p6,CNPJCLIENTE=:p7,IECLIENTE=:p8,REGIME=:p9",
            {t("RAZAO"), t("ENDERECO") + "," + t("NUMERO"), t("BAIRRO"), t("CIDADE"), t("ESTADO"),
             QStringLiteral(PDV_CNPJ_SOFTWARE_HOUSE), t("CNPJ"), t("IE"), t("REGIME")});
        ExecutaSql(
            m_local,
            "UPDATE EMPRESA SET RAZAO_SOCIAL=:p1,NOME_FANTASIA=:p2,CNPJ=:p3,INSCRICAO_ESTADUAL=:p4,EMAIL=:p5,"
            "CODIGO_IBGE_CIDADE=:p6,CODIGO_IBGE_UF=:p7",
            {t("RAZAO"), t("FANTASIA"), t("CNPJ"), t("IE"), t("EMAIL"), t("CODMUN").toInt(),
             t("CODMUN").left(2).toInt()});
        ExecutaSql(m_local,
                   "UPDATE EMPRESA_ENDERECO SET "
                   "LOGRADOURO=:p1,NUMERO=:p2,COMPLEMENTO=:p3,BAIRRO=:p4,CIDADE=:p5,CEP=:p6,"
                   "UF=:p7,FONE=:p8",
                   {t("ENDERECO"), t("NUMERO"), "", t("BAIRRO"), t("CIDADE"), t("CEP"), t("ESTADO").left(2),
                    t("FONE1")});
        transacao.Confirma();
    }
    // Set even when TBEMPRESA is empty, so the step does not run again for this program.
    EmpresaIntegrada = true;
}
