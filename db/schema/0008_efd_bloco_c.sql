-- Block C of the EFD ICMS/IPI file reads, besides the fiscal entries, the state's own code of a product
-- (CODIGOIPM, e.g. 'EPPP' for the own primary production of a rural producer in PR).
CREATE TABLE PRODUTOCODITEMIPM (
    CODIGOEMPRESA INTEGER NOT NULL,
    CODIGOPRODUTO INTEGER NOT NULL,
    SIGLAESTADO VARCHAR(2) NOT NULL,
    CODIGOIPM VARCHAR(10),
    PRIMARY KEY (CODIGOEMPRESA, CODIGOPRODUTO, SIGLAESTADO)
);
