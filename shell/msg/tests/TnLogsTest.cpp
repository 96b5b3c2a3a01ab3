// The named logs of a Session.
#include "shell/msg/TnLogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "shell/db/tests/DbTestSupport.h"

namespace ks {
namespace {

namespace fs = std::filesystem;

// A log folder that cannot exist (its parent is a file; this holds for root too): every line is lost, which never
// stops the run, and the loss is reported once on the warning stream, naming the file.
TEST(TnLogsFalhas, ALogThatCannotBeOpenedIsReportedOnce) {
    const fs::path pasta = fs::temp_directory_path() / ("kdoxt_logs_" + teste::SufixoAleatorio());
    fs::create_directories(pasta);
    std::ofstream(pasta / "arquivo") << "x";
    std::ostringstream avisos;
    {
        TnLogs logs(pasta / "arquivo" / "logs", avisos);
        EXPECT_NO_THROW(logs.LogarTempo("primeira"));
        EXPECT_NO_THROW(logs.LogarTempo("segunda"));
        EXPECT_NO_THROW(logs.LogDebug("terceira"));
    }
    const std::string texto = avisos.str();
    EXPECT_NE(texto.find((pasta / "arquivo" / "logs" / "tempo.log").string()), std::string::npos) << texto;
    EXPECT_EQ(std::count(texto.begin(), texto.end(), '\n'), 1) << texto;

    std::ostringstream semAvisos;
    {
        TnLogs logs(pasta / "logs", semAvisos);
        logs.LogarTempo("gravada");
    }
    EXPECT_EQ(semAvisos.str(), "");
    std::ifstream gravado(pasta / "logs" / "tempo.log");
    std::string linha;
    std::getline(gravado, linha);
    EXPECT_NE(linha.find(" gravada"), std::string::npos) << linha;
    fs::remove_all(pasta);
}

} // namespace
} // namespace ks
