// Real-world file shapes imported end to end: staged in Tabla3, then loaded into Tabla1.
#include <gtest/gtest.h>

#include "adif_import/db_helpers.h"
#include "adif_import/loader.h"
#include "adif_import/qt_print.h"
#include "adif_import/staging.h"
#include "common/test_env.h"

using namespace adif_import;
using namespace importtest;

// Staged: Modo|Banda|MyCall|Estacion|Fecha|Hora|RSE|RSR|Obs|Operador|Nombre Log|Frecuencia|MiGrid|SuGrid|
//         LdA|Nombre_Sat|Argento|Dupe|Perfil|SOTA|IOTA|POTA|MYSOTA
// Loaded: the same without Dupe, with LdA as a number.
TEST(AdifFixtureImport, EveryShapeIsStagedAndLoadedColumnByColumn) {
  // Each string is one whole row joined with "|", so an empty column still holds its place. A
  // staged row has 23 values and a loaded one 22: Dupe drops out between Argento and Perfil, and a
  // blank LdA becomes 0. That is why "14.200|||||Capital|VA|||||" turns into
  // "14.200|||0||Capital|||||".
  struct Case {
    const char* file;
    QStringList staged, loaded;
  };
  // Dupe reads VA in every staged row because no case has stored QSOs to pair with; a paired row
  // would hold the id of its stored partner there. In lda.adi the staged LdA values 2, 1 and blank
  // load as 2, 1 and 0. Only two rows are expected of bad_length.adi, although the parse test
  // counts five QSOs in it: a refused QSO must leave no row in either table.
  const Case cases[] = {
      {"no_header.adi",
       {"SSB|20m|LU9ZZ|LU1AA|05/01/2024|12:30|59|59|||Mi Log|14.200|||||Capital|VA|||||",
        "CW|40m|LU9ZZ|EA1B|06/01/2024|08:15|579|599|||Mi Log|7.010||||||VA|||||"},
       {"SSB|20m|LU9ZZ|LU1AA|05/01/2024|12:30|59|59|||Mi Log|14.200|||0||Capital|||||",
        "CW|40m|LU9ZZ|EA1B|06/01/2024|08:15|579|599|||Mi Log|7.010|||0|||||||"}},
      {"header_free_text.adi",
       {"LSB|40M|LU9ZZ|CE3ABC|07/01/2024|23:59|59|59|||Mi Log|7.100||||||VA|||||",
        "LSB|40M|lu9zz|CE3ABD|07/01/2024|23:59|59|59|||Mi Log|7.100||||||VA|||||"},
       {"LSB|40M|LU9ZZ|CE3ABC|07/01/2024|23:59|59|59|||Mi Log|7.100|||0|||||||",
        "LSB|40M|lu9zz|CE3ABD|07/01/2024|23:59|59|59|||Mi Log|7.100|||0|||||||"}},
      {"lower_case.adi",
       {"DVoice|2m|LU9ZZ|lu2bb|10/02/2024|10:00|59|59|||Mi Log|145.000||GF05t|||Capital|VA|||||"},
       {"DVoice|2m|LU9ZZ|lu2bb|10/02/2024|10:00|59|59|||Mi Log|145.000||GF05t|0||Capital|||||"}},
      {"eor_same_line.adi",
       {"CW|20m||K1AB|01/03/2024|12:00|599|599|||Mi Log|14.100||||||VA|||||",
        "CW|20m||K2CD|01/03/2024|12:05|599|599|||Mi Log|14.100||||||VA|||||",
        "CW|20m||K3EF|01/03/2024|12:10|599|599|said <CALL:3>W1X||Mi Log|14.100||||||VA|||||"},
       {"CW|20m||K1AB|01/03/2024|12:00|599|599|||Mi Log|14.100|||0|||||||",
        "CW|20m||K2CD|01/03/2024|12:05|599|599|||Mi Log|14.100|||0|||||||",
        "CW|20m||K3EF|01/03/2024|12:10|599|599|said <CALL:3>W1X||Mi Log|14.100|||0|||||||"}},
      {"multiline_comment.adi",
       {"CW|20m||K1AB|01/03/2024|12:00|599|599|first line\r\nsecond\nthird||Mi Log|14.100||||||VA|||||",
        "CW|20m||K2CD|01/03/2024|12:01|599|599|||Mi Log|14.100||||||VA|||||"},
       {"CW|20m||K1AB|01/03/2024|12:00|599|599|first line\r\nsecond\nthird||Mi Log|14.100|||0|||||||",
        "CW|20m||K2CD|01/03/2024|12:01|599|599|||Mi Log|14.100|||0|||||||"}},
      {"bare_lf.adi",
       {"FT8|20m||K0AA|02/03/2024|12:00|599|599|||Mi Log|14.074||||||VA|||||",
        "FT8|20m||K1AA|02/03/2024|12:01|599|599|||Mi Log|14.074||||||VA|||||",
        "FT8|20m||K2AA|02/03/2024|12:02|599|599|||Mi Log|14.074||||||VA|||||"},
       {"FT8|20m||K0AA|02/03/2024|12:00|599|599|||Mi Log|14.074|||0|||||||",
        "FT8|20m||K1AA|02/03/2024|12:01|599|599|||Mi Log|14.074|||0|||||||",
        "FT8|20m||K2AA|02/03/2024|12:02|599|599|||Mi Log|14.074|||0|||||||"}},
      {"cp1252.adi",
       {"SSB|40m||EA1C|03/03/2024|09:00|59|59|Año niño José|Iñaki|Mi Log|7.100||||||VA|||||"},
       {"SSB|40m||EA1C|03/03/2024|09:00|59|59|Año niño José|Iñaki|Mi Log|7.100|||0|||||||"}},
      {"utf8.adi",
       {"SSB|40m||EA1C|03/03/2024|09:00|59|59|Año niño José|Iñaki|Mi Log|7.100||||||VA|||||",
        "SSB|40m||EA1D|03/03/2024|09:01|59|59|Año niño José|Iñaki|Mi Log|7.100||||||VA|||||"},
       {"SSB|40m||EA1C|03/03/2024|09:00|59|59|Año niño José|Iñaki|Mi Log|7.100|||0|||||||",
        "SSB|40m||EA1D|03/03/2024|09:01|59|59|Año niño José|Iñaki|Mi Log|7.100|||0|||||||"}},
      {"eqsl.adi",
       {"SSB|20M||LU1AA|05/01/2024|12:30|57|59|||Mi Log|14.100||GF05tj|||Capital|VA|||||",
        "FT8|10M||PY2XB|06/01/2024|22:30|-10|599|||Mi Log|28.500||||||VA|||||"},
       {"SSB|20M||LU1AA|05/01/2024|12:30|57|59|||Mi Log|14.100||GF05tj|0||Capital|||||",
        "FT8|10M||PY2XB|06/01/2024|22:30|-10|599|||Mi Log|28.500|||0|||||||"}},
      {"lda.adi",
       {"FM|2M|LU9ZZ|LU5FF|10/01/2024|15:00|59|59|||Mi Log|145.900|||2||Santa Fe|VA|||||",
        "CW|40M|LU9ZZ|LU6GG|10/01/2024|15:10|599|599|||Mi Log|7.100|||1||Chaco|VA|||||",
        "CW|40M|LU9ZZ|LU7HH|10/01/2024|15:20|599|599|||Mi Log|7.100|||||Córdoba|VA|||||"},
       {"FM|2M|LU9ZZ|LU5FF|10/01/2024|15:00|59|59|||Mi Log|145.900|||2||Santa Fe|||||",
        "CW|40M|LU9ZZ|LU6GG|10/01/2024|15:10|599|599|||Mi Log|7.100|||1||Chaco|||||",
        "CW|40M|LU9ZZ|LU7HH|10/01/2024|15:20|599|599|||Mi Log|7.100|||0||Córdoba|||||"}},
      {"bad_length.adi",
       {"CW|20m||K1AB|01/03/2024|12:00|599|599|||Mi Log|14.100||||||VA|||||",
        "CW|20m||K4AB|01/03/2024|13:00|599|599|||Mi Log|14.100||||||VA|||||"},
       {"CW|20m||K1AB|01/03/2024|12:00|599|599|||Mi Log|14.100|||0|||||||",
        "CW|20m||K4AB|01/03/2024|13:00|599|599|||Mi Log|14.100|||0|||||||"}},
  };
  for (const auto& c : cases) {
    // Declared inside the loop so that every case works in a program folder of its own. Rows left
    // by an earlier file would otherwise show up in the comparisons, or be paired as duplicates
    // and change Dupe.
    testenv::TempProgramFolder dir;
    const auto doc = ReadAdifFile(QStringLiteral(TEST_FIXTURES_DIR "/adif_import/") + QLatin1StringView(c.file));
    // An ASSERT, since the lines below dereference the document; it ends the whole test at the
    // first file that can't be read.
    ASSERT_TRUE(doc) << c.file;
    ParseOptions opt;
    // The option comes from the program name in the file's own header, not from the case, so the
    // detection is tested along with the staging. The parse test reads "LdA" as the name in
    // lda.adi, the one case whose rows carry an LdA number.
    opt.ldaExport = IsLdaExport(doc->programName());
    StageRecords(store::Db(), *doc, opt, "Mi Log");
    // Compared before the load, so that a wrong column is traced to the staging and not to the
    // step after it. The lists must agree in order and length too, so an extra or a missing QSO
    // fails as well.
    EXPECT_EQ(rows("Tabla3"), c.staged) << c.file;
    // The last argument says whether duplicates replace their stored QSOs. Nothing is stored yet,
    // so here every staged row is simply appended.
    LoadStagedQsos(store::Db(), "Mi Log", false);
    EXPECT_EQ(rows("Tabla1"), c.loaded) << c.file;
    // Closed while the folder still exists: `dir` is destroyed at the end of this turn, and the
    // next turn must not go on with this database.
    store::CloseDb();
  }
}
