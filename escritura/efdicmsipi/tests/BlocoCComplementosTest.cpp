// The complements of the goods documents of block C on every driver: the rows of the books beside a fiscal entry
// become C101 to C165 under their C100, read back as the writer writes them.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "escritura/efdicmsipi/tests/BlocoCComplementosTestSupport.h"
#include "escritura/efdicmsipi/tests/ProcessoEFDTestSupport.h"
#include "shell/db/tests/DbTestSupport.h"

namespace {

using namespace kdox::teste;
using kdox::TkDoxDPGerarSPEDFisV1bC;

// The lines of register `reg` that hang under the C100 of number `numero` (up to the next C100).
std::vector<std::string> FilhosDe(const std::vector<std::string>& linhas, int numero, const std::string& reg) {
    std::vector<std::string> r;
    bool dentro = false;
    for (const auto& l : linhas) {
        if (l.rfind("|C100|", 0) == 0) {
            const auto campos = ks::Split(l.substr(1, l.size() - 2), '|');
            dentro = campos.size() > 7 && campos[7] == std::to_string(numero);
            continue;
        }
        if (dentro && l.rfind("|" + reg + "|", 0) == 0)
            r.push_back(l);
    }
    return r;
}

// ---- C101 and C105 ----

class BlocoCDifal : public BlocoCComplementosTeste {
protected:
    void PrepararDados(TFixtureEFD& f) override {
        BlocoCComplementosTeste::PrepararDados(f);
        f.Pessoa({.codigo = 300, .nome = "CLIENTE MG LTDA", .cnpj = "11.444.777/0001-61", .uf = "MG"});
    }
    void Difal(bool saida, int64_t chave, int seq, const std::string& ufDestino, double fcp, double destino,
               double remetente) {
        const std::string lado = saida ? "SAI" : "ENT";
        F().Linha("LCTOFIS" + lado + "DIFAL", {{"CODIGOEMPRESA", 1},
                                               {"CODIGOESTAB", 1},
                                               {"CHAVELCTOFIS" + lado, chave},
                                               {"SEQ", seq},
                                               {"DATALCTOFIS", Data(5, 3, 2024)},
                                               {"SIGLAESTADODEST", ufDestino},
                                               {"VLRICMSFCPUFDEST", Num(fcp)},
                                               {"VLRICMSINTUFDEST", Num(destino)},
                                               {"VLRICMSINTUFREM", Num(remetente)}});
    }
};

// Two fiscal entries of one NF-e: their totals add up in the document's one C101.
TEST_P(BlocoCDifal, LancamentosDeUmaNFeSomamEmUmC101) {
    Documento(Saida(9001, Data(5, 3, 2024), 10));
    Documento(Saida(9002, Data(5, 3, 2024), 10));
    Difal(true, 9001, 1, "RJ", 1, 10, 2);
    Difal(true, 9002, 1, "RJ", 0, 5, 0);
    const auto linhas = LinhasC(*RodarC(Data(1, 3, 2024)));
    EXPECT_EQ(LinhasDe(linhas, "C100").size(), 1u);
    EXPECT_EQ(FilhosDe(linhas, 10, "C101"), std::vector<std::string>{"|C101|1|15|2|"});
    ConferirC990(linhas);
}

// Which documents get a C101: an incoming NF-e only when the establishment holds an ST registration in the
// participant's state or the DIFAL destination is the participant's state; never a model 01 or all-zero totals.
TEST_P(BlocoCDifal, SelecaoDeDocumentosComC101) {
    F().Linha("SUBTRIBUTINSCRESTAD",
              {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"SIGLAESTADO", "RJ"}, {"INSCRESTAD", "12345"}});
    struct Caso {
        const char* nome;
        bool saida;
        int pessoa;
        std::string modelo;
        std::string ufDestino;
        double valor;
        size_t linhas;
    };
    const Caso casos[] = {
        {"entrada de MG com destino SP", false, 300, "55", "SP", 10, 0},
        {"entrada de MG com destino MG", false, 300, "55", "MG", 10, 1},
        {"entrada do RJ com inscrição ST no RJ", false, 200, "55", "SP", 10, 1},
        {"saída para MG com destino SP", true, 300, "55", "SP", 10, 1},
        {"saída modelo 01", true, 300, "01", "MG", 10, 0},
        {"saída com totais zerados", true, 300, "55", "MG", 0, 0},
    };
    int numero = 0;
    for (const auto& c : casos) {
        ++numero;
        Documento({.saida = c.saida,
                   .chave = 5000 + numero,
                   .data = Data(5, 3, 2024),
                   .pessoa = c.pessoa,
                   .modelo = c.modelo,
                   .numero = numero});
        Difal(c.saida, 5000 + numero, 1, c.ufDestino, 0, c.valor, 0);
    }
    const auto linhas = LinhasC(*RodarC(Data(1, 3, 2024)));
    numero = 0;
    for (const auto& c : casos)
        EXPECT_EQ(FilhosDe(linhas, ++numero, "C101").size(), c.linhas) << c.nome;
    ConferirC990(linhas);
}

// Two rows of ST for another state stored for one entry give one C105, the first; profile C and an NFC-e none.
TEST_P(BlocoCDifal, C105ComOPrimeiroRegistroDoLancamento) {
    Documento(Saida(9001, Data(5, 3, 2024), 1));
    Documento({.saida = true, .chave = 9002, .data = Data(5, 3, 2024), .modelo = "65", .numero = 2, .emitente = "P"});
    for (int64_t chave : {9001, 9002}) {
        Complemento(true, "SPEDC105", chave, 2, {}, {{"OPERACAO", 1}, {"SIGLAESTADO", "MG"}});
        Complemento(true, "SPEDC105", chave, 1, {}, {{"OPERACAO", 0}, {"SIGLAESTADO", "RJ"}});
    }
    auto linhas = LinhasC(*RodarC(Data(1, 3, 2024)));
    EXPECT_EQ(FilhosDe(linhas, 1, "C105"), std::vector<std::string>{"|C105|0|RJ|"});
    EXPECT_TRUE(FilhosDe(linhas, 2, "C105").empty()) << "NFC-e";
    ConferirC990(linhas);

    linhas = LinhasC(*RodarC(Data(1, 3, 2024), {.perfil = "C"}));
    EXPECT_TRUE(LinhasDe(linhas, "C105").empty());
    ConferirC990(linhas);
}

INSTANTIATE_TEST_SUITE_P(Drivers, BlocoCDifal, KDOX_DB_DRIVERS);

// ---- C110 and its children ----

class BlocoCInformacoes : public BlocoCComplementosTeste {
protected:
    void DocumentoArrecadacao(int64_t chave, int seq, std::optional<int> codigo, const std::string& texto) {
        Complemento(true, "SPEDC112", chave, seq, Data(5, 3, 2024),
                    {{"CODDA", "0"},
                     {"SIGLAESTADO", "SP"},
                     {"NUMDA", "DA" + std::to_string(seq)},
                     {"CODAUD", "AUT"},
                     {"VLDA", Num(10)},
                     {"DTVCTO", Data(10, 3, 2024)},
                     {"DTPGTO", Data(9, 3, 2024)},
                     {"CODIGOINFCOMPL", OuNulo(codigo)},
                     {"COMPLINFCOMPL", texto}});
    }
};

// Children of one code merge their texts into one C110 (" / ", never twice the same text, cut at 255
// characters) and are written under it.
TEST_P(BlocoCInformacoes, TextosDeUmCodigoSeJuntamEmUmC110) {
    Documento(Saida(9001, Data(5, 3, 2024), 1));
    DocumentoArrecadacao(9001, 1, 5, "PRIMEIRO");
    DocumentoArrecadacao(9001, 2, 5, "SEGUNDO");
    DocumentoArrecadacao(9001, 3, 5, "PRIMEIRO");
    Documento(Saida(9002, Data(6, 3, 2024), 2));
    DocumentoArrecadacao(9002, 1, 7, std::string(200, 'A'));
    DocumentoArrecadacao(9002, 2, 7, std::string(200, 'B'));

    const auto linhas = LinhasC(*RodarC(Data(1, 3, 2024)));
    const std::vector<std::string> esperado = {
        "|C110|5|PRIMEIRO / SEGUNDO|",
        "|C112|0|SP|DA1|AUT|10|10032024|09032024|",
        "|C112|0|SP|DA2|AUT|10|10032024|09032024|",
        "|C112|0|SP|DA3|AUT|10|10032024|09032024|",
        "|C110|7|" + std::string(200, 'A') + " / " + std::string(52, 'B') + "|",
        "|C112|0|SP|DA1|AUT|10|10032024|09032024|",
        "|C112|0|SP|DA2|AUT|10|10032024|09032024|",
    };
    EXPECT_EQ(LinhasDosRegistros(linhas, {"C110", "C112"}), esperado);
    ConferirC990(linhas);
}

// With automatic numbering, texts are numbered 1, 2, ... in order of first appearance over the run (an equal text
// takes its number again) and the dictionary goes to block 0; without it the stored codes stand.
TEST_P(BlocoCInformacoes, NumeracaoAutomaticaDasInformacoes) {
    Documento(Saida(9001, Data(5, 3, 2024), 1));
    DocumentoArrecadacao(9001, 1, 40, "A");
    DocumentoArrecadacao(9001, 2, 41, "B");
    Documento(Saida(9002, Data(6, 3, 2024), 2));
    DocumentoArrecadacao(9002, 1, 42, "A");
    // A child without text keeps its stored code, also with the numbering on.
    DocumentoArrecadacao(9002, 2, 43, "");

    struct Caso {
        bool automatica;
        std::vector<std::string> c110;
        std::map<std::string, int> dicionario;
    };
    const Caso casos[] = {
        {true, {"|C110|1|A|", "|C110|2|B|", "|C110|1|A|", "|C110|43||"}, {{"A", 1}, {"B", 2}}},
        {false, {"|C110|40|A|", "|C110|41|B|", "|C110|42|A|", "|C110|43||"}, {}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.automatica);
        NumeracaoAutomatica(caso.automatica);
        auto c = RodarC(Data(1, 3, 2024));
        const auto linhas = LinhasC(*c);
        EXPECT_EQ(LinhasDe(linhas, "C110"), caso.c110);
        EXPECT_EQ(LinhasDe(linhas, "C112").size(), 4u) << "every child is written under its C110";
        std::map<std::string, int> dicionario;
        for (const auto& [texto, obs] : c->GetListatInfCompl0450()) {
            EXPECT_EQ(obs.DescrInfCompl, texto);
            dicionario[texto] = obs.CodInfCompl;
        }
        EXPECT_EQ(dicionario, caso.dicionario);
        ConferirC990(linhas);
    }
}

// Processes referred to: the kinds the books keep for a judicial action (4) and an administrative process (5) are
// written as Justiça Federal (1) and Secex/RFB (3); any other kind as kept. The number holds 15 characters.
TEST_P(BlocoCInformacoes, C111ConverteOTipoDeProcesso) {
    Documento(Saida(9001, Data(5, 3, 2024), 1));
    const std::pair<const char*, int> processos[] = {{"1234567890123456789", 4}, {"PROC5", 5}, {"PROC2", 2}};
    int seq = 0;
    for (const auto& [numero, tipo] : processos) {
        F().Linha("PROCESREFERENC", {{"CODIGOEMPRESA", 1}, {"NUMPROCREF", numero}, {"INDPROCREF", tipo}});
        Complemento(true, "SPEDC111", 9001, ++seq, Data(5, 3, 2024),
                    {{"NUMPROC", numero}, {"CODIGOINFCOMPL", 9}, {"COMPLINFCOMPL", "PROCESSOS"}});
    }
    const auto linhas = LinhasC(*RodarC(Data(1, 3, 2024)));
    const std::vector<std::string> esperado = {"|C110|9|PROCESSOS|", "|C111|123456789012345|1|", "|C111|PROC5|3|",
                                               "|C111|PROC2|2|"};
    EXPECT_EQ(LinhasDosRegistros(linhas, {"C110", "C111"}), esperado);
    ConferirC990(linhas);
}

// Referred documents belong to the note: two entries of one document write each reference once; a referred NFC-e
// names no participant; the access key is written from layout 11 (2017) on.
TEST_P(BlocoCInformacoes, C113UmaVezPorNota) {
    auto referencias = [&](ks::TDateTime data, int64_t chave) {
        Documento({.chave = chave, .data = data, .pessoa = 100, .numero = 77});
        Documento({.chave = chave + 1, .data = data, .pessoa = 100, .numero = 77});
        Complemento(false, "SPEDC113", chave, 1, data,
                    {{"CODIGOINFCOMPL", 3},
                     {"COMPLINFCOMPL", "DEVOLUCAO"},
                     {"INDOPER", 1},
                     {"EMITENTENFSAI", "P"},
                     {"CODIGOPESSOASAI", 100},
                     {"CDMODELOSAI", "55"},
                     {"SERIENFSAI", "1"},
                     {"NUMERONFSAI", 555},
                     {"DATALCTOFISSAI", Data(2, data.Month(), data.Year())},
                     {"CHAVENFESAI", "35170311222333000181550010000005551000005550"}});
        Complemento(false, "SPEDC113", chave + 1, 1, data,
                    {{"CODIGOINFCOMPL", 3},
                     {"COMPLINFCOMPL", "DEVOLUCAO"},
                     {"INDOPER", 0},
                     {"EMITENTENFENT", "T"},
                     {"CODIGOPESSOAENT", 100},
                     {"CDMODELOENT", "65"},
                     {"SERIENFENT", "2"},
                     {"NUMERONFENT", 666},
                     {"DATALCTOFISENT", Data(3, data.Month(), data.Year())}});
    };
    struct Caso {
        ks::TDateTime inicio;
        std::vector<std::string> c113;
    };
    const Caso casos[] = {
        {Data(1, 12, 2016), {"|C113|1|0|100|55|1||555|02122016|", "|C113|0|1||65|2||666|03122016|"}},
        {Data(1, 1, 2017),
         {"|C113|1|0|100|55|1||555|02012017|35170311222333000181550010000005551000005550|",
          "|C113|0|1||65|2||666|03012017||"}},
    };
    int64_t chave = 7000;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.inicio.ToString());
        referencias(caso.inicio.IncDay(4), chave += 10);
        const auto linhas = LinhasC(*RodarC(caso.inicio));
        EXPECT_EQ(LinhasDe(linhas, "C100").size(), 1u);
        EXPECT_EQ(LinhasDe(linhas, "C110"), std::vector<std::string>{"|C110|3|DEVOLUCAO|"});
        EXPECT_EQ(LinhasDe(linhas, "C113"), caso.c113);
        ConferirC990(linhas);
    }
}

// Coupons of fiscal printers and of SAT equipments referred to, with the equipment's identification.
TEST_P(BlocoCInformacoes, C114EC116IdentificamOEquipamento) {
    F().Linha("IMPRESSORAFISCAL", {{"CODIGOEMPRESA", 1},
                                   {"CODIGOESTAB", 1},
                                   {"CODIGOIMPRESSORAFISCAL", 3},
                                   {"NUMEROSERIE", "BE0901SC5"},
                                   {"NRCAIXA", 2}});
    F().Linha("EQUIPAMENTOSAT",
              {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"CODIGOSAT", 8}, {"NUMEROSERIESAT", "900.123"}});
    Documento(Entrada(7001, Data(5, 3, 2024), 1));
    Complemento(false, "SPEDC114", 7001, 1, Data(5, 3, 2024),
                {{"CDMODELO", "2D"},
                 {"CODIGOIMPRESSORAFISCAL", 3},
                 {"NUMERONF", 4321},
                 {"DATADOCREF", Data(1, 3, 2024)},
                 {"CODIGOINFCOMPL", 1},
                 {"COMPLINFCOMPL", "CUPONS"}});
    Complemento(false, "SPEDC116", 7001, 1, Data(5, 3, 2024),
                {{"NUMEROCUPOM", 123456},
                 {"DATAEMISSAO", Data(2, 3, 2024)},
                 {"CDMODELO", "59"},
                 {"NUMEROSERIESAT", 8},
                 {"CHAVEACESSOCUPOM", "35240311222333000181590009001230001234560000"},
                 {"CODIGOINFCOMPL", 1},
                 {"COMPLEMENTO", "CUPONS"}});
    const auto linhas = LinhasC(*RodarC(Data(1, 3, 2024)));
    const std::vector<std::string> esperado = {
        "|C110|1|CUPONS|",
        "|C114|2D|BE0901SC5|2|4321|01032024|",
        "|C116|59|000900123|35240311222333000181590009001230001234560000|123456|02032024|",
    };
    EXPECT_EQ(LinhasDosRegistros(linhas, {"C110", "C114", "C116"}), esperado);
    ConferirC990(linhas);
}

// Places of collection and delivery: only on outgoing documents other than an own NF-e; a CNPJ and a CPF go to
// their own fields; a municipality no table maps is written empty instead of stopping the run.
TEST_P(BlocoCInformacoes, C115LocaisDeColetaEEntrega) {
    Documento(Saida(9001, Data(5, 3, 2024), 1));
    Documento({.saida = true, .chave = 9002, .data = Data(5, 3, 2024), .pessoa = 200, .numero = 2, .emitente = "P"});
    for (int64_t chave : {9001, 9002})
        Complemento(true, "SPEDC115", chave, 1, Data(5, 3, 2024),
                    {{"INDCARGA", 0},
                     {"INSCRFEDERALCOL", "44.555.666/0001-81"},
                     {"IECOL", "110042490114"},
                     {"SIGLAESTADO", "SP"},
                     {"CODIGOMUNICOL", 1},
                     {"INSCRFEDERALENTG", "123.456.789-09"},
                     {"SIGLAESTADOENTG", "SP"},
                     {"CODIGOMUNICENTG", 999},
                     {"CODIGOINFCOMPL", 2},
                     {"COMPLINFCOMPL", "ENTREGA"}});
    const auto linhas = LinhasC(*RodarC(Data(1, 3, 2024)));
    EXPECT_EQ(FilhosDe(linhas, 1, "C115"),
              std::vector<std::string>{"|C115|0|44555666000181|110042490114||3550308|||12345678909||"});
    EXPECT_TRUE(FilhosDe(linhas, 2, "C115").empty()) << "own NF-e";
    ConferirC990(linhas);
}

// Profile C leaves out C110 and every child of it (C116 included: without its C110 it would be counted and never
// written).
TEST_P(BlocoCInformacoes, PerfilCSemInformacoesComplementares) {
    F().Linha("EQUIPAMENTOSAT",
              {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"CODIGOSAT", 8}, {"NUMEROSERIESAT", "123"}});
    Documento(Saida(9001, Data(5, 3, 2024), 1));
    DocumentoArrecadacao(9001, 1, 5, "TEXTO");
    Complemento(true, "SPEDC116", 9001, 1, Data(5, 3, 2024),
                {{"NUMEROCUPOM", 1}, {"CDMODELO", "59"}, {"NUMEROSERIESAT", 8}, {"COMPLEMENTO", "SAT"}});
    auto c = RodarC(Data(1, 3, 2024), {.perfil = "C"});
    const auto linhas = LinhasC(*c);
    EXPECT_TRUE(LinhasDosRegistros(linhas, {"C110", "C111", "C112", "C113", "C114", "C115", "C116"}).empty());
    EXPECT_EQ(c->Registro("CdsC116")->RecordCount(), 0);
    ConferirC990(linhas);
}

INSTANTIATE_TEST_SUITE_P(Drivers, BlocoCInformacoes, KDOX_DB_DRIVERS);

// ---- C120 to C165 ----

class BlocoCDocumentos : public BlocoCComplementosTeste {
protected:
    void PrepararDados(TFixtureEFD& f) override {
        BlocoCComplementosTeste::PrepararDados(f);
        f.Linha("DUPLICATAINDTITULO", {{"INDTITULO", 1}, {"DESCRINDTITULO", "DUPLICATA"}, {"INDTITULOSPED", "00"}});
        f.Linha("DUPLICATAINDTITULO", {{"INDTITULO", 2}, {"DESCRINDTITULO", "BOLETO"}, {"INDTITULOSPED", "05"}});
    }
    void Importacao(int64_t chave, ks::TDateTime data) {
        Complemento(false, "SPEDC120", chave, 1, data,
                    {{"CDDOCIMP", "0"},
                     {"NUMDOCIMP", "DI123"},
                     {"VLRPISIMP", Num(1.65)},
                     {"VLRCOFINSIMP", Num(7.6)},
                     {"NUMACDRAW", "ACD1"}});
    }
    // ISS rows, retained taxes, volumes and fuel transport of exit `chave`.
    void ComplementosDeSaida(int64_t chave, ks::TDateTime data) {
        F().Linha("LCTOFISSAICFOP", {{"CODIGOEMPRESA", 1},
                                     {"CODIGOESTAB", 1},
                                     {"CHAVELCTOFISSAI", chave},
                                     {"CODIGOCFOP", 5102},
                                     {"TIPOIMPOSTO", 2},
                                     {"ALIQIMPOSTO", Num(5)},
                                     {"DATALCTOFIS", data},
                                     {"BASECALCULOIMPOSTO", Num(40)},
                                     {"VALORIMPOSTO", Num(2)},
                                     {"OUTRASIMPOSTO", Num(3)}});
        F().Linha("LCTOFISSAIRETIDO", {{"CODIGOEMPRESA", 1},
                                       {"CODIGOESTAB", 1},
                                       {"CHAVELCTOFISSAI", chave},
                                       {"BASECALCULOIRRF", Num(40)},
                                       {"VALORIRRF", Num(0.6)},
                                       {"BASECALCULOINSS", Num(40)},
                                       {"VALORINSS", Num(4.4)}});
        Complemento(true, "SPEDC160", chave, 1, data,
                    {{"CODIGOPESSOA", 100},
                     {"VEICULOIDENT", "ABC1234"},
                     {"QTDEVOLUME", Num(3)},
                     {"PESOBRUTO", Num(120.5)},
                     {"PESOLIQUIDO", Num(100)},
                     {"UFPLACA", "SP"}});
        Complemento(true, "SPEDC165", chave, 1, data,
                    {{"CODIGOPESSOA", 100},
                     {"VEICULOIDENT", "XYZ9876"},
                     {"CODIGOAUTORI", "AUT9"},
                     {"NUMPASSE", "P1"},
                     {"HORA", ks::TDateTime(data.Value() + (14 * 3600 + 5 * 60 + 9) / 86400.0)},
                     {"TEMPERATURA", "25,5"},
                     {"QTDEVOLUME", Num(1)},
                     {"PESOBRUTO", Num(5000)},
                     {"PESOLIQUIDO", Num(4900)},
                     {"NOMMOTORISTA", "JOSE DA SILVA"},
                     {"CPFMOTORISTA", "123.456.789-09"},
                     {"UFPLACA", "MG"}});
    }
    // A duplicate of exit `chave` with its instalments (number, value, due date).
    void Duplicata(int64_t chave, int64_t chaveDuplicata, const std::string& numero, int tipo,
                   const std::vector<std::tuple<int, double, ks::TDateTime>>& parcelas) {
        F().Linha("DUPLICATASAI", {{"CODIGOEMPRESA", 1},
                                   {"CODIGOESTAB", 1},
                                   {"CHAVEDUPLICATASAI", chaveDuplicata},
                                   {"CHAVELCTOFISSAI", chave},
                                   {"DATALCTOFIS", Data(5, 3, 2024)},
                                   {"NUMERODUPLICATA", numero},
                                   {"INDTITULO", tipo}});
        int seq = 0;
        for (const auto& [numeroParcela, valor, vencimento] : parcelas)
            F().Linha("DUPLICATASAIPARCELA", {{"CODIGOEMPRESA", 1},
                                              {"CODIGOESTAB", 1},
                                              {"CHAVEDUPLICATASAI", chaveDuplicata},
                                              {"SEQ", ++seq},
                                              {"NUMEROPARCELA", numeroParcela},
                                              {"VALORPARCELA", Num(valor)},
                                              {"DATAVENCIMENTO", vencimento}});
    }
};

// An own NF-e that is an import keeps its C120; the exit complements (C130, C160, C165) belong only to documents
// other than an own NF-e.
TEST_P(BlocoCDocumentos, ComplementosPorDirecaoEEmitente) {
    Documento({.chave = 7001, .data = Data(5, 3, 2024), .pessoa = 100, .numero = 1, .emitente = "P"});
    Importacao(7001, Data(5, 3, 2024));
    Documento({.saida = true, .chave = 9001, .data = Data(5, 3, 2024), .pessoa = 200, .numero = 2, .emitente = "P"});
    ComplementosDeSaida(9001, Data(5, 3, 2024));
    Documento(Saida(9002, Data(5, 3, 2024), 3));
    ComplementosDeSaida(9002, Data(5, 3, 2024));

    const auto linhas = LinhasC(*RodarC(Data(1, 3, 2024)));
    EXPECT_EQ(FilhosDe(linhas, 1, "C120"), std::vector<std::string>{"|C120|0|DI123|1,65|7,6|ACD1|"});
    for (const char* reg : {"C130", "C160", "C165"})
        EXPECT_TRUE(FilhosDe(linhas, 2, reg).empty()) << reg << " of an own NF-e";
    EXPECT_EQ(FilhosDe(linhas, 3, "C130"), std::vector<std::string>{"|C130|3|40|2|40|0,6|40|4,4|"});
    EXPECT_EQ(FilhosDe(linhas, 3, "C160"), std::vector<std::string>{"|C160|100|ABC1234|3|120,5|100|SP|"});
    EXPECT_EQ(
        FilhosDe(linhas, 3, "C165"),
        std::vector<std::string>{"|C165|100|XYZ9876|AUT9|P1|140509|25,5|1|5000|4900|JOSE DA SILVA|12345678909|MG|"});
    ConferirC990(linhas);
}

// C120 by the period's layout and the PIS/COFINS option: the drawback act from 2010 on, the import PIS/COFINS only
// when the run reports them.
TEST_P(BlocoCDocumentos, C120PorPeriodoEOpcaoPISCOFINS) {
    struct Caso {
        ks::TDateTime inicio;
        bool pisCofins;
        std::string drawback, pis;
    };
    const Caso casos[] = {
        {Data(1, 12, 2009), true, "", "1,65"},
        {Data(1, 1, 2010), true, "ACD1", "1,65"},
        {Data(1, 1, 2010), false, "ACD1", ""},
    };
    int64_t chave = 7000;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.inicio.ToString() + (c.pisCofins ? " com PIS/COFINS" : " sem PIS/COFINS"));
        if (!ExisteLinha(Conn(), "select 1 from LCTOFISENT where DATALCTOFIS = :pData", {c.inicio.IncDay(4)})) {
            Documento(Entrada(++chave, c.inicio.IncDay(4)));
            Importacao(chave, c.inicio.IncDay(4));
        }
        auto bloco = RodarC(c.inicio, {.pisCofins = c.pisCofins});
        auto c120 = bloco->Registro("CdsC120");
        ASSERT_EQ(c120->RecordCount(), 1);
        c120->First();
        EXPECT_EQ(c120->FieldByName("NUM_ACDRAW").AsString(), c.drawback);
        EXPECT_EQ(c120->FieldByName("PIS_IMP").IsNull() ? "" : c120->FieldByName("PIS_IMP").AsString(), c.pis);
        ConferirC990(LinhasC(*bloco));
    }
}

// Invoices: one C140 per document of model 01 (its first title; the value and instalments of all its titles) and
// one C141 per instalment, unnumbered instalments numbered in order within their title; the kind of title 99 for
// any kind but 00 to 03; nothing without the option or for another model.
TEST_P(BlocoCDocumentos, DuplicatasDeDocumentosModelo01) {
    auto saida01 = [&](int64_t chave, int numero, const std::string& modelo = "01") {
        Documento({.saida = true,
                   .chave = chave,
                   .data = Data(5, 3, 2024),
                   .pessoa = 200,
                   .modelo = modelo,
                   .numero = numero,
                   .emitente = "P"});
    };
    saida01(9001, 1);
    Duplicata(9001, 1, "A-1", 1, {{1, 50, Data(10, 4, 2024)}, {2, 50, Data(10, 5, 2024)}});
    Duplicata(9001, 2, "A/2", 1, {{0, 30, Data(10, 6, 2024)}});
    saida01(9002, 2);
    Duplicata(9002, 3, "B.1", 2, {{0, 10, Data(1, 4, 2024)}, {0, 10, Data(1, 5, 2024)}, {0, 10, Data(1, 6, 2024)}});
    saida01(9003, 3, "55");
    Duplicata(9003, 4, "C1", 1, {{1, 99, Data(1, 4, 2024)}});

    auto linhas = LinhasC(*RodarC(Data(1, 3, 2024), {.duplicatas = true}));
    EXPECT_EQ(FilhosDe(linhas, 1, "C140"), std::vector<std::string>{"|C140|0|00||A1|3|130|"});
    EXPECT_EQ(FilhosDe(linhas, 1, "C141"),
              (std::vector<std::string>{"|C141|1|10042024|50|", "|C141|2|10052024|50|", "|C141|1|10062024|30|"}));
    EXPECT_EQ(FilhosDe(linhas, 2, "C140"), std::vector<std::string>{"|C140|0|99||B1|3|30|"});
    EXPECT_EQ(FilhosDe(linhas, 2, "C141"),
              (std::vector<std::string>{"|C141|1|01042024|10|", "|C141|2|01052024|10|", "|C141|3|01062024|10|"}));
    EXPECT_TRUE(FilhosDe(linhas, 3, "C140").empty()) << "model 55";
    ConferirC990(linhas);

    linhas = LinhasC(*RodarC(Data(1, 3, 2024)));
    EXPECT_TRUE(LinhasDosRegistros(linhas, {"C140", "C141"}).empty()) << "without the option";
    ConferirC990(linhas);
}

// Profile C and an NFC-e get none of the document complements.
TEST_P(BlocoCDocumentos, PerfilCENFCeSemComplementos) {
    Documento(Saida(9001, Data(5, 3, 2024), 1));
    ComplementosDeSaida(9001, Data(5, 3, 2024));
    Documento({.saida = true, .chave = 9002, .data = Data(5, 3, 2024), .modelo = "65", .numero = 2});
    ComplementosDeSaida(9002, Data(5, 3, 2024));
    Documento(Entrada(7001, Data(5, 3, 2024), 3));
    Importacao(7001, Data(5, 3, 2024));
    const std::initializer_list<const char*> registros = {"C120", "C130", "C160", "C165"};

    auto linhas = LinhasC(*RodarC(Data(1, 3, 2024)));
    for (const char* reg : registros)
        EXPECT_TRUE(FilhosDe(linhas, 2, reg).empty()) << reg << " of an NFC-e";
    EXPECT_EQ(LinhasDosRegistros(linhas, registros).size(), 4u) << "the other documents keep theirs";

    linhas = LinhasC(*RodarC(Data(1, 3, 2024), {.perfil = "C"}));
    EXPECT_TRUE(LinhasDosRegistros(linhas, registros).empty());
    ConferirC990(linhas);
}

INSTANTIATE_TEST_SUITE_P(Drivers, BlocoCDocumentos, KDOX_DB_DRIVERS);

// ---- The process ----

class ProcessoEFDComplementos : public ProcessoEFDTeste {
protected:
    void SetUp() override {
        ProcessoEFDTeste::SetUp();
        if (IsSkipped())
            return;
        RegistrarBlocosEFD(Registro());
    }
};

// The automatic numbers of the complementary information, and the stored codes kept beside them, reach block 0's
// 0450, and the invoice option reaches block C, through the EFD process.
TEST_P(ProcessoEFDComplementos, NumeracaoAutomaticaChegaAo0450EDuplicatasAoBlocoC) {
    TFixtureEFD f(Conn());
    f.Esquema().Empresa().Apuracao(Data(1, 3, 2024), Data(31, 3, 2024));
    f.Pessoa({.codigo = 200, .nome = "CLIENTE LTDA", .cnpj = "99.888.777/0001-00"});
    f.Produto({.codigo = 10, .referencia = "P10"});
    f.Cfop(5102, "VENDA");
    f.Linha("CFGSPEDFIS", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"NUMERACAOAUTO0450", 1}});
    f.Linha("SPEDFIS0450", {{"CODIGOEMPRESA", 1}, {"CODIGOINFCOMPL", 1}, {"DESCRINFCOMPL", "GUARDADA UM"}});
    f.Linha("SPEDFIS0450", {{"CODIGOEMPRESA", 1}, {"CODIGOINFCOMPL", 7}, {"DESCRINFCOMPL", "GUARDADA SETE"}});
    f.Lancamento({.saida = true,
                  .chave = 9001,
                  .data = Data(5, 3, 2024),
                  .pessoa = 200,
                  .modelo = "01",
                  .numero = 1,
                  .emitente = "P",
                  .itens = {{.produto = 10, .quantidade = 1, .valorTotal = 100, .cfop = 5102}}});
    Conn().Executar("update LCTOFISSAI set MODALIDADEFRETE = '1'");
    int seq = 0;
    // A child without text takes the automatic number of its stored code's text (7, "GUARDADA SETE").
    for (const auto& [codigo, texto] : std::vector<std::pair<int, std::string>>{{1, "A"}, {1, "B"}, {1, "A"}, {7, ""}})
        f.Linha("LCTOFISSAISPEDC112", {{"CODIGOEMPRESA", 1},
                                       {"CODIGOESTAB", 1},
                                       {"CHAVELCTOFISSAI", 9001},
                                       {"SEQ", ++seq},
                                       {"DATALCTOFIS", Data(5, 3, 2024)},
                                       {"CODDA", "1"},
                                       {"SIGLAESTADO", "SP"},
                                       {"NUMDA", "GNRE"},
                                       {"VLDA", Num(10)},
                                       {"CODIGOINFCOMPL", codigo},
                                       {"COMPLINFCOMPL", texto}});
    f.Linha("DUPLICATAINDTITULO", {{"INDTITULO", 1}, {"INDTITULOSPED", "00"}});
    f.Linha("DUPLICATASAI", {{"CODIGOEMPRESA", 1},
                             {"CODIGOESTAB", 1},
                             {"CHAVEDUPLICATASAI", 1},
                             {"CHAVELCTOFISSAI", 9001},
                             {"DATALCTOFIS", Data(5, 3, 2024)},
                             {"NUMERODUPLICATA", "1"},
                             {"INDTITULO", 1}});
    f.Linha("DUPLICATASAIPARCELA", {{"CODIGOEMPRESA", 1},
                                    {"CODIGOESTAB", 1},
                                    {"CHAVEDUPLICATASAI", 1},
                                    {"SEQ", 1},
                                    {"NUMEROPARCELA", 1},
                                    {"VALORPARCELA", Num(100)},
                                    {"DATAVENCIMENTO", Data(5, 4, 2024)}});

    auto painel = Painel(Data(1, 3, 2024));
    painel.insert_or_assign("pGerarRegDuplicata", "1");
    Rodar(painel);
    const auto arquivos = Arquivos();
    ASSERT_EQ(arquivos.size(), 1u);
    std::vector<std::string> linhas;
    for (const auto& l : Linhas(arquivos[0]))
        for (const char* reg :
             {"|0450|", "|C110|", "|C112|", "|C140|", "|C141|", "|9900|0450|", "|9900|C110|", "|9900|C112|"})
            if (l.rfind(reg, 0) == 0)
                linhas.push_back(l);
    // The automatic numbers are listed with their texts, a stored code's text numbered like the others (so no
    // number stands for two texts), each child under its C110; the stored code no line refers to is pruned.
    const std::vector<std::string> esperado = {
        "|0450|1|A|",
        "|0450|2|B|",
        "|0450|3|GUARDADA SETE|",
        "|C110|1|A|",
        "|C112|1|SP|GNRE||10|||",
        "|C112|1|SP|GNRE||10|||",
        "|C110|2|B|",
        "|C112|1|SP|GNRE||10|||",
        "|C110|3||",
        "|C112|1|SP|GNRE||10|||",
        "|C140|0|00||1|1|100|",
        "|C141|1|05042024|100|",
        "|9900|0450|3|",
        "|9900|C110|3|",
        "|9900|C112|4|",
    };
    EXPECT_EQ(linhas, esperado);
}

INSTANTIATE_TEST_SUITE_P(Drivers, ProcessoEFDComplementos, KDOX_DB_DRIVERS);

} // namespace
