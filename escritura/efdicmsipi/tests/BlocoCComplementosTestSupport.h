#pragma once
// The set-up of the tests of the document complements of block C (C101 to C165): a company with two participants
// (SP and RJ), one product and its CFOPs, documents built with the shared fixture, the complement rows of the
// books, and a run of the block C module as the EFD process runs it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bC.h"
#include "escritura/efdicmsipi/tests/BlocoEFDTestSupport.h"
#include "escritura/efdicmsipi/tests/EFDFixture.h"
#include "shell/core/Text.h"
#include "shell/process/TnDMManager.h"

namespace kdox::teste {

// How block C is run: the profile, the PIS/COFINS values and the invoice registers.
struct TOpcoesBlocoC {
    std::string perfil = "A";
    bool pisCofins = true;
    bool duplicatas = false;
};

class BlocoCComplementosTeste : public BlocoEFDTeste {
protected:
    static constexpr const char* kClasseC = "TkDoxDPGerarSPEDFisV1bC";

    void Registrar(ks::TClassRegistry& r) override { RegistrarkDoxDPGerarSPEDFisV1bC(r); }

    void PrepararDados(TFixtureEFD& f) override {
        f.Esquema().Empresa();
        f.Pessoa({.codigo = 100, .nome = "FORNECEDOR SP LTDA", .cnpj = "44.555.666/0001-81"});
        f.Pessoa({.codigo = 200, .nome = "CLIENTE RJ LTDA", .cnpj = "99.888.777/0001-00", .uf = "RJ"});
        f.Produto({.codigo = 10, .referencia = "P10"});
        for (int cfop : {1102, 2102, 5102, 6102})
            f.Cfop(cfop, "CFOP " + std::to_string(cfop));
    }

    // A document of the books, with a freight modality the file accepts.
    void Documento(TLancamentoEFD l) {
        if (l.itens.empty())
            l.itens = {{.produto = 10, .quantidade = 1, .valorTotal = 100, .cfop = l.saida ? 5102 : 1102}};
        F().Lancamento(l);
        Conn().Executar(l.saida ? "update LCTOFISSAI set MODALIDADEFRETE = '1' where CHAVELCTOFISSAI = :pChave"
                                : "update LCTOFISENT set MODALIDADEFRETE = '1' where CHAVELCTOFISENT = :pChave",
                        {l.chave});
    }
    // An outgoing NF-e of another party's issue (an outgoing document that is not an own NF-e).
    static TLancamentoEFD Saida(int64_t chave, ks::TDateTime data, int numero = 1) {
        return {.saida = true, .chave = chave, .data = data, .pessoa = 200, .numero = numero};
    }
    static TLancamentoEFD Entrada(int64_t chave, ks::TDateTime data, int numero = 1) {
        return {.chave = chave, .data = data, .pessoa = 100, .numero = numero};
    }

    // The establishment's EFD settings with the automatic numbering of complementary information on or off.
    void NumeracaoAutomatica(bool ligada) {
        Conn().Executar("delete from CFGSPEDFIS where CODIGOEMPRESA = 1 and CODIGOESTAB = 1");
        F().Linha("CFGSPEDFIS", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"NUMERACAOAUTO0450", ligada ? 1 : 0}});
    }

    // A row of a side's complement table ("LCTOFIS" + side + `sufixo`) tied to entry `chave`, dated `data`.
    void Complemento(bool saida, const std::string& sufixo, int64_t chave, int seq, ks::TDateTime data,
                     TColunas colunas) {
        const std::string lado = saida ? "SAI" : "ENT";
        TColunas linha = {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"CHAVELCTOFIS" + lado, chave}};
        linha.emplace_back(sufixo == "SPEDC115" ? "SEQSAI" : "SEQ", seq);
        if (sufixo != "SPEDC105")
            linha.emplace_back("DATALCTOFIS", data);
        linha.insert(linha.end(), colunas.begin(), colunas.end());
        F().Linha("LCTOFIS" + lado + sufixo, linha);
    }

    std::shared_ptr<TkDoxDPGerarSPEDFisV1bC> RodarC(ks::TDateTime inicio, const TOpcoesBlocoC& o = {}) {
        S().DMs().DestruirDM(kClasseC);
        auto c = std::dynamic_pointer_cast<TkDoxDPGerarSPEDFisV1bC>(S().DMs().CriarDM(kClasseC));
        auto& p = c->PowerParam();
        p.Param("pCodigoEmpresa").SetValue("1");
        p.Param("pCodigoEstab").SetValue("1");
        p.Param("pDataInicial").SetAsDate(inicio);
        p.Param("pDataFinal").SetAsDate(inicio.EndOfMonth());
        c->SetPerfil(o.perfil);
        c->SetGeraPISCOFINS(o.pisCofins);
        c->SetGerarRegDuplicata(o.duplicatas);
        c->Executar();
        c->PopularCdsC990();
        return c;
    }

    std::vector<std::string> LinhasC(TkDoxDPGerarSPEDFisV1bC& c) {
        return LinhasDoModulo(S(), c, c.GetDataInicial(), c.GetDataFinal());
    }

    // The lines of the registers in `regs` ("C110", "C112"), in file order.
    static std::vector<std::string> LinhasDosRegistros(const std::vector<std::string>& linhas,
                                                       std::initializer_list<const char*> regs) {
        std::vector<std::string> r;
        for (const auto& l : linhas)
            for (const char* reg : regs)
                if (l.rfind(std::string("|") + reg + "|", 0) == 0)
                    r.push_back(l);
        return r;
    }

    // The value C990 gives against the lines the writer wrote for the block.
    static void ConferirC990(const std::vector<std::string>& linhas) {
        const auto c990 = LinhasDe(linhas, "C990");
        ASSERT_EQ(c990.size(), 1u);
        EXPECT_EQ(c990[0], "|C990|" + std::to_string(linhas.size()) + "|") << "C990 counts every line written";
    }
};

} // namespace kdox::teste
