#pragma once
// The set-up of the block 1 tests: the module run by name as the EFD process runs it, with the datasets blocks C
// and D hand over (their sub-apuração accumulations and C197) built here as those blocks build them, and the lines
// the writer writes for the block.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1b1.h"
#include "escritura/efdicmsipi/tests/BlocoEFDTestSupport.h"
#include "escritura/efdicmsipi/tests/EFDFixture.h"
#include "shell/db/TTransacaoEscopo.h"
#include "shell/files/TCampoRegistro.h"

namespace kdox::teste {

// One accumulation row of a block's sub-apuração: characters 3 and 4 of the adjustment code and the ICMS.
struct TLinhaSubApuracao {
    int pos3;
    int pos4;
    double icms;
};

// Block C keeps the two characters as text, block D as integers; block 1 reads both.
inline std::shared_ptr<ks::TnClientDataSet> SubApuracaoBlocoC(const std::vector<TLinhaSubApuracao>& linhas) {
    static constexpr TCampoRegistro kCampos[] = {{"COD_AJUSTE_POS3", ks::TFieldType::ftString, 1},
                                                 {"COD_AJUSTE_POS4", ks::TFieldType::ftString, 1},
                                                 {"VL_ICMS", ks::TFieldType::ftFMTBcd, 0, 15, 2}};
    auto ds = std::make_shared<ks::TnClientDataSet>("CdsSubApuracao");
    ks::DeclararRegistro(*ds, kCampos);
    for (const auto& l : linhas)
        ds->AppendRecord({ks::Variant(std::to_string(l.pos3)), ks::Variant(std::to_string(l.pos4)), Num(l.icms)});
    return ds;
}

inline std::shared_ptr<ks::TnClientDataSet> SubApuracaoBlocoD(const std::vector<TLinhaSubApuracao>& linhas) {
    static constexpr TCampoRegistro kCampos[] = {{"COD_AJUSTE_POS3", ks::TFieldType::ftInteger},
                                                 {"COD_AJUSTE_POS4", ks::TFieldType::ftInteger},
                                                 {"VL_ICMS", ks::TFieldType::ftFMTBcd, 0, 14, 2}};
    auto ds = std::make_shared<ks::TnClientDataSet>("CdsSubApuracao");
    ks::DeclararRegistro(*ds, kCampos, "COD_AJUSTE_POS3;COD_AJUSTE_POS4");
    for (const auto& l : linhas)
        ds->AppendRecord({ks::Variant(l.pos3), ks::Variant(l.pos4), Num(l.icms)});
    return ds;
}

// The datasets the process hands to block 1; a null one is not handed.
struct TDatasetsBloco1 {
    std::shared_ptr<ks::TnClientDataSet> subApuracaoC{}, subApuracaoD{}, c197{};
};

class Bloco1Teste : public BlocoEFDTeste {
protected:
    void Registrar(ks::TClassRegistry& r) override { kdox::RegistrarkDoxDPGerarSPEDFisV1b1(r); }

    // A run for company 1, establishment 1 and the month starting on `inicio`, as the process runs it.
    std::shared_ptr<TkDoxDPGerarSPEDFisV1b1> Rodar(ks::TDateTime inicio, const TDatasetsBloco1& d = {},
                                                   bool somenteAberEncer = false) {
        const std::string classe = "TkDoxDPGerarSPEDFisV1b1";
        S().DMs().DestruirDM(classe);
        auto dm = std::dynamic_pointer_cast<TkDoxDPGerarSPEDFisV1b1>(S().DMs().CriarDM(classe));
        EXPECT_TRUE(dm);
        auto& p = dm->PowerParam();
        p.Param("pCodigoEmpresa").SetValue("1");
        p.Param("pCodigoEstab").SetValue("1");
        p.Param("pDataInicial").SetValue(inicio.ToString());
        p.Param("pDataFinal").SetValue(inicio.EndOfMonth().ToString());
        p.Param("pCdsSubApuracaoC").SetObjeto(d.subApuracaoC);
        p.Param("pCdsSubApuracaoD").SetObjeto(d.subApuracaoD);
        p.Param("pCdsC197").SetObjeto(d.c197);
        dm->SetPerfil("A");
        dm->SetSomenteAberEncer(somenteAberEncer);
        ks::TTransacaoLeitura leitura(S().Conexao());
        dm->Executar();
        leitura.Confirmar();
        return dm;
    }

    // The block's lines as the writer writes them; checks that 1990 counts exactly the lines written.
    std::vector<std::string> Linhas(TkDoxDPGerarSPEDFisV1b1& m, ks::TDateTime inicio) {
        auto linhas = LinhasDoModulo(S(), m, inicio, inicio.EndOfMonth());
        const auto fim = LinhasDe(linhas, "1990");
        EXPECT_EQ(fim.size(), 1u);
        if (fim.size() == 1) {
            EXPECT_EQ(fim[0], "|1990|" + std::to_string(linhas.size()) + "|");
        }
        return linhas;
    }

    // The lines of `linhas` whose register is one of `regs`, in file order.
    static std::vector<std::string> Registros(const std::vector<std::string>& linhas,
                                              const std::vector<std::string>& regs) {
        std::vector<std::string> r;
        for (const auto& l : linhas)
            for (const auto& reg : regs)
                if (l.compare(0, reg.size() + 2, "|" + reg + "|") == 0)
                    r.push_back(l);
        return r;
    }
};

} // namespace kdox::teste
