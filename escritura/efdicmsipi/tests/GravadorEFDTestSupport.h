#pragma once
// Register datasets built by hand for the writer and the counts: a compact field list ("REG,NUM_DOC,*CHAVELCTOFIS":
// a leading "*" gives the field Tag 1, "#" Tag 99; all fields are strings unless typed by "name:type"), rows as
// texts, part files, and the file written back as lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "escritura/efdicmsipi/TDatasetsEFD.h"
#include "escritura/efdicmsipi/kDoxGravadorSPEDFis.h"
#include "shell/core/Text.h"
#include "shell/dataset/TnClientDataSet.h"
#include "shell/files/TextFileWriter.h"
#include "shell/process/Session.h"
#include "shell/process/tests/ProcessTestSupport.h"

namespace kdox::teste {

class TRegistrosTeste {
public:
    TRegistrosTeste() = default;

    ks::Session& Sessao() { return sessao_.S(); }
    TDatasetsEFD& Datasets() { return datasets_; }

    // A register dataset "nome" with the fields of `campos` (comma-separated, see above) and the index `indice`.
    ks::TnClientDataSet& Cds(const std::string& nome, const std::string& campos, const std::string& indice = "") {
        auto ds = std::make_shared<ks::TnClientDataSet>(nome);
        for (auto c : ks::Split(campos, ',')) {
            c = ks::Trim(c);
            int tag = 0;
            if (!c.empty() && c[0] == '*') {
                tag = 1;
                c.erase(0, 1);
            } else if (!c.empty() && c[0] == '#') {
                tag = 99;
                c.erase(0, 1);
            }
            ks::TFieldType tipo = ks::TFieldType::ftString;
            int precisao = 0, escala = 0;
            if (auto p = c.find(':'); p != std::string::npos) {
                const std::string t = c.substr(p + 1);
                c.resize(p);
                if (t == "int")
                    tipo = ks::TFieldType::ftInteger;
                else if (t == "dec") {
                    tipo = ks::TFieldType::ftFMTBcd;
                    precisao = 15;
                    escala = 2;
                } else if (t == "date")
                    tipo = ks::TFieldType::ftDate;
            }
            ds->FieldDefs().Add(c, tipo, 0, precisao, escala, tag);
        }
        ds->CreateDataSet();
        ds->SetIndexFieldNames(indice);
        datasets_.Definir(nome, ds);
        return *ds;
    }

    // Appends rows (values in field order).
    TRegistrosTeste& Linhas(const std::string& nome, const std::vector<std::vector<ks::Variant>>& linhas) {
        auto* ds = datasets_.Obter(nome);
        for (const auto& l : linhas)
            ds->AppendRecord(l);
        return *this;
    }

    // Saves the rows in memory as the next part file `arquivo` of the dataset (and empties it).
    TRegistrosTeste& Parte(const std::string& nome, const std::string& arquivo) {
        auto* ds = datasets_.Obter(nome);
        if (ds->PartFolder().empty())
            ds->SetPartFolder(Sessao().NovaPastaTemp(nome));
        ds->SalvarParte(arquivo);
        return *this;
    }

    // Writes every register through the writer into a file and returns its lines; checks that every line, the last
    // included, ends with CR LF.
    std::vector<std::string> Gravar(TParametrosGravadorSPEDFis p = {}) {
        if (p.dataInicial.IsEmpty())
            p.dataInicial = ks::TDateTime::EncodeDate(2024, 3, 1);
        if (p.dataFinal.IsEmpty())
            p.dataFinal = ks::TDateTime::EncodeDate(2024, 3, 31);
        const auto caminho = Sessao().NovaPastaTemp("saida") / "teste.txt";
        {
            TkDoxGravadorSPEDFis gravador(Sessao(), datasets_, std::move(p));
            ks::TextFileWriter saida(caminho);
            gravador.GravarRegistros(saida);
            saida.Commit();
        }
        return LerLinhas(caminho);
    }

    static std::string LerArquivo(const std::filesystem::path& caminho) {
        std::ifstream in(caminho, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    static std::vector<std::string> LerLinhas(const std::filesystem::path& caminho) {
        const std::string bruto = LerArquivo(caminho);
        std::vector<std::string> linhas;
        size_t ini = 0;
        while (ini < bruto.size()) {
            const size_t fim = bruto.find("\r\n", ini);
            EXPECT_NE(fim, std::string::npos) << "linha sem CR LF no fim do arquivo";
            if (fim == std::string::npos)
                break;
            const std::string l = bruto.substr(ini, fim - ini);
            EXPECT_EQ(l.find_first_of("\r\n"), std::string::npos) << "quebra solta em: " << l;
            linhas.push_back(l);
            ini = fim + 2;
        }
        return linhas;
    }

private:
    ks::teste::SessaoTeste sessao_;
    TDatasetsEFD datasets_;
};

// The register code of a line ("|C100|..." -> "C100").
inline std::string RegistroDaLinha(const std::string& linha) {
    return linha.size() >= 5 ? linha.substr(1, 4) : std::string();
}

// Lines per register code.
inline std::map<std::string, int64_t> ContarPorRegistro(const std::vector<std::string>& linhas) {
    std::map<std::string, int64_t> r;
    for (const auto& l : linhas)
        ++r[RegistroDaLinha(l)];
    return r;
}

} // namespace kdox::teste
