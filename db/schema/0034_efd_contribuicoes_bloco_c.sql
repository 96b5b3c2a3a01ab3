-- EFD Contribuições block C: the judicial and administrative processes an item's PIS/COFINS refers to (the
-- consolidations by item C188, C198 and the later groups list them). INDPROCREF as PROCESREFERENC keeps it.
CREATE TABLE PRODUTOPROCESREFERENC (
    CODIGOEMPRESA INTEGER NOT NULL,
    CODIGOPRODUTO INTEGER NOT NULL,
    NUMPROCREF VARCHAR(20) NOT NULL,
    INDPROCREF SMALLINT,
    PRIMARY KEY (CODIGOEMPRESA, CODIGOPRODUTO, NUMPROCREF)
);
