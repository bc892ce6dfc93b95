// The MF-e through the integrator's file exchange; the integrator of the test hands
// each request to the emulator library and writes its answer file.

#include "AmbienteSAT.h"

#include "platform/sat/BibliotecaSAT.h"
#include "platform/sat/ErroSAT.h"
#include "platform/sat/IntegradorMFe.h"
#include "platform/sat/XmlSAT.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <atomic>
#include <mutex>
#include <thread>

namespace {

// ConsultarSAT goes under the name ConsultarMFe; the other names are matched against NomeFuncaoSAT
// for enum values 4 to 19, and an unknown name throws.
FuncaoSAT FuncaoDoMetodo(const QString& metodo) {
    if (metodo == QLatin1String("ConsultarMFe"))
        return FuncaoSAT::ConsultarSAT;
    for (int f = 4; f <= 19; ++f)
        if (NomeFuncaoSAT(static_cast<FuncaoSAT>(f)) == metodo)
            return static_cast<FuncaoSAT>(f);
    throw ErroSAT(QStringLiteral("método desconhecido: ") + metodo);
}

// Depth-first through the node's siblings and their descendants; returns the first element with
// that name, or nullptr.
const xmlNode* Procura(const xmlNode* no, const char* nome) {
    for (; no; no = no->next) {
        if (XmlSAT::Nome(no, nome))
            return no;
        if (const xmlNode* achado = Procura(no->children, nome))
            return achado;
    }
    return nullptr;
}

// Reads the requests that appear in the input folder and answers them in the output folder.
class Integrador {
public:
    // The thread is started in the initializer list; m_thread is the last member declared, so the
    // mutex, the list, the library and the stop flag are already constructed when it runs.
    Integrador(const QString& entrada, const QString& saida)
        : m_biblioteca(QStringLiteral(SATEMULADOR_BIBLIOTECA)),
          m_thread([=, this] { Atende(entrada, saida); }) {}
    // The loop checks the flag every 20 ms, so join returns within about one pass once the current
    // request is answered.
    ~Integrador() {
        m_parar = true;
        m_thread.join();
    }
    QStringList Metodos() {
        std::lock_guard trava(m_mutex);
        return m_metodos;
    }

private:
    // Each request file is removed before the answer is written, so a request is answered only
    // once and the client finds its answer only in the output folder.
    void Atende(const QString& entrada, const QString& saida) {
        while (!m_parar) {
            for (const QString& nome : QDir(entrada).entryList({QStringLiteral("*.xml")}, QDir::Files)) {
                QFile arquivo(QDir(entrada).filePath(nome));
                arquivo.open(QIODevice::ReadOnly);
                const QByteArray pedido = arquivo.readAll();
                arquivo.remove();
                Responde(pedido, saida);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    void Responde(const QByteArray& pedido, const QString& saida) {
        // Parameters with these names go to the library as integers and all others as bytes;
        // nrDocumento is dropped.
        static const QStringList inteiros{QStringLiteral("numeroSessao"), QStringLiteral("subComando"),
                                          QStringLiteral("cUF"), QStringLiteral("cNumeroDeSessao"),
                                          QStringLiteral("opcao")};
        const XmlSAT::Documento doc = XmlSAT::Le(pedido);
        const xmlNode* raiz = xmlDocGetRootElement(doc.get());
        // The identifier is echoed in the answer and in its file name, so the client can pair the
        // answer with its request.
        const QString id = XmlSAT::TextoFilho(Procura(raiz, "Identificador"), "Valor");
        const QString metodo = XmlSAT::Atributo(Procura(raiz, "Metodo"), "Nome");
        {
            std::lock_guard trava(m_mutex);
            m_metodos.append(metodo);
        }
        ChamadaSAT chamada{FuncaoDoMetodo(metodo), {}};
        for (const xmlNode* p = Procura(raiz, "Parametros")->children; p; p = p->next) {
            const QString nome = XmlSAT::TextoFilho(p, "Nome");
            const QString valor = XmlSAT::Texto(XmlSAT::Filho(p, "Valor"));
            if (nome != QLatin1String("nrDocumento"))
                chamada.parametros.append(
                    {nome, inteiros.contains(nome) ? QVariant(valor.toInt()) : QVariant(valor.toUtf8())});
        }
        QByteArray resposta;
        QXmlStreamWriter w(&resposta);
        w.writeStartElement(QStringLiteral("Integrador"));
        w.writeStartElement(QStringLiteral("Identificador"));
        w.writeTextElement(QStringLiteral("Valor"), id);
        w.writeEndElement();
        w.writeStartElement(QStringLiteral("Resposta"));
        // The library's raw answer is the text of Retorno.
        w.writeTextElement(QStringLiteral("Retorno"), m_biblioteca.Executa(chamada));
        w.writeEndElement();
        w.writeEndElement();
        // QSaveFile writes to a temporary file and renames it on commit, so the client never reads
        // a half-written answer.
        QSaveFile arquivo(QDir(saida).filePath(QStringLiteral("resposta-%1.xml").arg(id)));
        arquivo.open(QIODevice::WriteOnly);
        arquivo.write(resposta);
        arquivo.commit();
    }

    std::mutex m_mutex;
    QStringList m_metodos; // methods seen, in order
    BibliotecaSAT m_biblioteca;
    std::atomic<bool> m_parar{false};
    std::thread m_thread;
};

class MFe : public AmbienteSAT {
protected:
    // Switches sat to the integrator model on Input and Output folders in a temporary directory;
    // the folders are created and set before Inicializar.
    void SetUp() override {
        AmbienteSAT::SetUp();
        QDir(troca.path()).mkpath(QStringLiteral("Input"));
        QDir(troca.path()).mkpath(QStringLiteral("Output"));
        sat.Modelo = ModeloSAT::mfe_Integrador_XML;
        sat.MFe.PastaInput = troca.path() + QStringLiteral("/Input");
        sat.MFe.PastaOutput = troca.path() + QStringLiteral("/Output");
        sat.MFe.TimeoutMs = 20000;
        sat.Inicializar();
    }
    QTemporaryDir troca;
};

} // namespace

TEST_F(MFe, VendaECancelamentoPelaTrocaDeArquivos) {
    Integrador integrador(sat.MFe.PastaInput, sat.MFe.PastaOutput);
    AtivaEAssocia();
    EXPECT_EQ(sat.ConsultarSAT().codigoDeRetorno, 8000);
    sat.InicializaCFe();
    MontaVendaExemplo(sat.CFe);
    ASSERT_EQ(sat.EnviarDadosVenda().codigoDeRetorno, 6000) << sat.Resposta.RetornoStr.toStdString();
    EXPECT_DOUBLE_EQ(sat.CFe.total.vCFe, 33.61);
    EXPECT_EQ(sat.CFe.det.at(0).prod.xProd, QStringLiteral("CAFÉ & PÃO <especial> \"grande\" d'água"));
    ASSERT_EQ(sat.CancelarUltimaVenda().codigoDeRetorno, 7000);
    // Each request reaches the integrator in order, with ConsultarSAT sent as ConsultarMFe.
    EXPECT_EQ(integrador.Metodos(),
              (QStringList{QStringLiteral("AtivarSAT"), QStringLiteral("AssociarAssinatura"),
                           QStringLiteral("ConsultarMFe"), QStringLiteral("EnviarDadosVenda"),
                           QStringLiteral("CancelarUltimaVenda")}));
    // An empty output folder means the client consumed every answer file.
    EXPECT_TRUE(QDir(sat.MFe.PastaOutput).isEmpty());
}

// With no integrator running, the call waits out the 300 ms timeout and throws; the request is
// removed from the input folder and no answer code is set.
TEST_F(MFe, IntegradorQueNaoRespondeRecebeOPedidoDeVolta) {
    sat.DesInicializar();
    sat.MFe.TimeoutMs = 300;
    sat.Inicializar();
    try {
        sat.ConsultarSAT();
        FAIL() << "sem integrador, sem resposta";
    } catch (const ErroSAT& e) {
        EXPECT_TRUE(e.Mensagem().startsWith(QStringLiteral("O Integrador MF-e não respondeu a ConsultarMFe")))
            << e.what();
    }
    EXPECT_TRUE(QDir(sat.MFe.PastaInput).isEmpty());
    EXPECT_EQ(sat.Resposta.codigoDeRetorno, 0);

    sat.MFe.PastaInput = troca.path() + QStringLiteral("/NaoExiste");
    // Inicializar throws when the input folder does not exist.
    EXPECT_THROW(sat.Inicializar(), ErroSAT);
}

TEST(IntegradorMFe, EnvelopeDoPedido) {
    const QByteArray xml =
        IntegradorMFe::Envelope({FuncaoSAT::EnviarDadosVenda,
                                 {{QStringLiteral("numeroSessao"), 123},
                                  {QStringLiteral("dadosVenda"), QByteArray("<CFe>&amp;</CFe>")}}},
                                QStringLiteral("123"));
    EXPECT_TRUE(xml.contains("<Identificador><Valor>123</Valor></Identificador>"));
    EXPECT_TRUE(xml.contains("<Componente Nome=\"MF-e\"><Metodo Nome=\"EnviarDadosVenda\"><Parametros>"));
    // Parameter text goes inside CDATA, so the XML sale data, including &amp;, is carried
    // unchanged.
    EXPECT_TRUE(xml.contains(
        "<Parametro><Nome>dadosVenda</Nome><Valor><![CDATA[<CFe>&amp;</CFe>]]></Valor></Parametro>"));
}
