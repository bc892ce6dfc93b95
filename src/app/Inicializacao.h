#pragma once

#include <functional>

class InstanciaUnica;
class TFSplash;

// The start-up sequence, from the carried files to the sale screen's modal loop.
// main() creates the application context first and gives the window hooks.
class Inicializacao {
public:
    enum class Resultado {
        Encerrada,        // the sale screen closed: the program ends normally
        SegundaInstancia, // another instance was running: both end
        ConexaoCancelada, // the connection settings screen was cancelled
    };

    // Window hooks (no-ops when unset): the visual style and title, and the splash window.
    std::function<void()> AplicaEstilo;
    std::function<void(TFSplash&)> MostraSplash;
    std::function<void()> FechaSplash;

    // Runs once both databases are open (main() sets its signal handlers again there).
    std::function<void()> BancosConectados;

    // Steps whose rules live in later modules; skipped (and logged) while unset.
    std::function<void(TFSplash&)> AtualizaBanco; // schema update, drives the splash progress bar

    // Skips the splash window's fixed pauses (benchmarks, tests).
    bool SemPausas = false;

    // Runs the whole sequence. Connection errors after the settings screen and any
    // other failure propagate as exceptions.
    Resultado Executa(InstanciaUnica& instancia);

    // The steps up to the loaded settings, without the sale screen (used by Executa).
    Resultado Prepara(InstanciaUnica& instancia);

private:
    bool ConectaBancos();
    void Splash(TFSplash& splash);
};
