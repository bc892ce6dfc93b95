// The local SEFAZ: sefazsimulador --pasta STATE --certificados DIR [--porta N] [--prazo-cancelamento MIN]
// DIR holds autoridade.pem (the authority whose certificates it accepts from clients),
// servidor.pem and servidor-chave.pem; they are created there when missing. With port 0 a
// free loopback port is taken. The port is printed as "PORTA n" and written to STATE/porta.txt.
#include "SimuladorSefaz.h"

#include "platform/nfe/CertificadosTreinamento.h"
#include "platform/nfe/EsquemaNFe.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <atomic>
#include <csignal>
#include <httplib.h>
#include <iostream>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

httplib::Server* g_servidor = nullptr;

void Encerra(int) {
    if (g_servidor)
        g_servidor->stop();
}

// The CNPJ of the client's certificate: the ICP-Brasil alternative name, else the
// characters after ":" in the common name.
QString CnpjDoCliente(const SSL* ssl) {
    if (!ssl)
        return {};
    X509* x509 = SSL_get1_peer_certificate(ssl);
    if (!x509)
        return {};
    QString cnpj;
    auto* nomes = static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(x509, NID_subject_alt_name, nullptr, nullptr));
    ASN1_OBJECT* oid = OBJ_txt2obj("2.16.76.1.3.3", 1);
    for (int i = 0; nomes && i < sk_GENERAL_NAME_num(nomes) && cnpj.isEmpty(); ++i) {
        GENERAL_NAME* n = sk_GENERAL_NAME_value(nomes, i);
        if (n->type == GEN_OTHERNAME && OBJ_cmp(n->d.otherName->type_id, oid) == 0 && n->d.otherName->value &&
            n->d.otherName->value->type == V_ASN1_OCTET_STRING) {
            const ASN1_STRING* s = n->d.otherName->value->value.asn1_string;
            cnpj = QString::fromLatin1(reinterpret_cast<const char*>(ASN1_STRING_get0_data(s)),
                                       ASN1_STRING_length(s));
        }
    }
    ASN1_OBJECT_free(oid);
    GENERAL_NAMES_free(nomes);
    if (cnpj.isEmpty()) {
        char cn[256] = {};
        X509_NAME_get_text_by_NID(X509_get_subject_name(x509), NID_commonName, cn, sizeof cn);
        cnpj = QString::fromUtf8(cn).section(u':', 1);
    }
    X509_free(x509);
    return cnpj.remove(QRegularExpression(QStringLiteral("[^0-9A-Za-z]"))).toUpper();
}

// Started detached by the checkout, the local SEFAZ inherits its open files, among them the
// databases whose engine lock would then outlive the checkout and keep its next start out.
void FechaArquivosHerdados() {
    const long limite = sysconf(_SC_OPEN_MAX);
    for (int fd = 3; fd < (limite > 0 ? limite : 1024); ++fd)
        close(fd);
}

} // namespace

int main(int argc, char** argv) {
    FechaArquivosHerdados();
    QCoreApplication app(argc, argv);
    QCommandLineParser opcoes;
    opcoes.addOption({QStringLiteral("pasta"), QStringLiteral("Pasta do estado."), QStringLiteral("pasta")});
    opcoes.addOption(
        {QStringLiteral("certificados"), QStringLiteral("Pasta dos certificados."), QStringLiteral("pasta")});
    opcoes.addOption({QStringLiteral("porta"), QStringLiteral("Porta (0 = livre)."), QStringLiteral("porta"),
                      QStringLiteral("0")});
    opcoes.addOption({QStringLiteral("prazo-cancelamento"), QStringLiteral("Minutos."), QStringLiteral("min"),
                      QStringLiteral("30")});
    opcoes.process(app);
    const QString pasta = QDir(opcoes.value(QStringLiteral("pasta"))).absolutePath() + u'/';
    const QString certificados = QDir(opcoes.value(QStringLiteral("certificados"))).absolutePath() + u'/';
    if (opcoes.value(QStringLiteral("pasta")).isEmpty() ||
        opcoes.value(QStringLiteral("certificados")).isEmpty()) {
        std::cerr << "uso: sefazsimulador --pasta ESTADO --certificados PASTA [--porta N]\n";
        return 2;
    }
    try {
        QDir().mkpath(pasta);
        CertificadosTreinamento::PreparaPasta(certificados);
        EsquemaNFe::Prepara(QStringLiteral(":/recursos/fiscal/nfe"), pasta + QStringLiteral("XSD"));
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    SimuladorSefaz simulador(pasta, pasta + QStringLiteral("XSD"),
                             opcoes.value(QStringLiteral("prazo-cancelamento")).toInt());

    httplib::SSLServer servidor(
        (certificados + QStringLiteral("servidor.pem")).toLocal8Bit().constData(),
        (certificados + QStringLiteral("servidor-chave.pem")).toLocal8Bit().constData(),
        (certificados + QStringLiteral("autoridade.pem")).toLocal8Bit().constData());
    if (!servidor.is_valid()) {
        std::cerr << "certificados do servidor inválidos em " << certificados.toStdString() << '\n';
        return 1;
    }
    servidor.set_read_timeout(10, 0);
    servidor.Post(R"(/.*)", [&](const httplib::Request& req, httplib::Response& res) {
        const QString cnpj = CnpjDoCliente(req.ssl);
        SimuladorSefaz::Resultado r;
        try {
            r = simulador.Atende(QString::fromStdString(req.path), QByteArray::fromStdString(req.body), cnpj);
        } catch (const std::exception& e) {
            std::cerr << "falha interna: " << e.what() << '\n';
            r.status = 500;
            r.corpo = "erro interno";
        }
        if (r.atrasoMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(r.atrasoMs));
        if (r.derruba) {
            // the connection goes away without an answer, as when a link drops
            ::shutdown(SSL_get_fd(req.ssl), SHUT_RDWR);
            return;
        }
        res.status = r.status;
        res.set_content(r.corpo.toStdString(), "application/soap+xml; charset=utf-8");
    });
    const int pedida = opcoes.value(QStringLiteral("porta")).toInt();
    int porta = pedida;
    if (pedida == 0)
        porta = servidor.bind_to_any_port("127.0.0.1");
    else if (!servidor.bind_to_port("127.0.0.1", pedida))
        porta = -1;
    if (porta <= 0) {
        std::cerr << "não foi possível abrir a porta " << pedida << '\n';
        return 1;
    }
    QFile arquivo(pasta + QStringLiteral("porta.txt"));
    if (arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        arquivo.write(QByteArray::number(porta));
    arquivo.close();
    std::cout << "PORTA " << porta << std::endl;
    g_servidor = &servidor;
    std::signal(SIGTERM, Encerra);
    std::signal(SIGINT, Encerra);
    // A training installation that is removed takes its local SEFAZ with it.
    std::atomic<bool> fim{false};
    std::thread vigia([&] {
        while (!fim) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            if (!QFileInfo::exists(pasta + QStringLiteral("porta.txt")))
                servidor.stop();
        }
    });
    servidor.listen_after_bind();
    fim = true;
    vigia.join();
    return 0;
}
