-- Local checkout database: schema version marker.
CREATE TABLE VERSAO (
    VERSAO VARCHAR(20) NOT NULL
);
