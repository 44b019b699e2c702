#pragma once
// Numbers of the program's string table (vexo.rc). The resource script includes this header
// as the code does, so it holds nothing but #define lines; the texts stand in vexo.rc.

// The product's name: the caption of the message boxes and the section of the files.
#define IDS_CAPTION 1000  // "Vexo"

// Block keywords and the fixed first and last line of a listing.
#define IDS_WIEDERHOLE 2047     // "Wiederhole"
#define IDS_BIS 2048            // "Bis"
#define IDS_WENN 2049           // "Wenn"
#define IDS_SONST 2050          // "Sonst"
#define IDS_ENDE 2051           // "Ende"
#define IDS_DANN 2052           // "Dann"
#define IDS_ENDEWENN 2053       // "EndeWenn"
#define IDS_PROGRAMM 2054       // "PROGRAMM"
#define IDS_PROGRAMM_ENDE 2055  // "ENDE."

// The interpreter's block errors.
#define IDS_WENN_ERROR 1005           // "Wenn-Dann-Sonst-Fehler..."
#define IDS_SONST_ERROR 1006          // "Sonst-Fehler..."

// Keys of the program file header.
#define IDS_KEY_FILE 1013             // "Datei"
#define IDS_KEY_NAME 1014             // "Name"
#define IDS_KEY_DATE 1015             // "Datum"
#define IDS_KEY_CLASS 1016            // "Klasse"
#define IDS_KEY_INFO 1017             // "Info"
#define IDS_KEY_DELAY 1018            // "Delay"

// Write tokens and value names.
#define IDS_READY_WRITE 2027          // "\"A-Eingang = \"A-Eingang"
#define IDS_SCHREIBE 2028             // "Schreibe"
#define IDS_ZEIT 2029                 // "Zeit"
#define IDS_EINGANG_0 2030            // "Eingang 0"
#define IDS_EINGANG_1 2031            // "Eingang 1"
#define IDS_EINGANG_2 2032            // "Eingang 2"
#define IDS_EINGANG_3 2033            // "Eingang 3"
#define IDS_EINGANG_4 2034            // "Eingang 4"
#define IDS_EINGANG_5 2035            // "Eingang 5"
#define IDS_EINGANG_6 2036            // "Eingang 6"
#define IDS_EINGANG_7 2037            // "Eingang 7"
#define IDS_EINGAENGE 2038            // "Eingänge"
#define IDS_ZUFALLSWERT 2039          // "Zufallswert"
#define IDS_B_EINGANG 2040            // "B-Eingang"
#define IDS_A_EINGANG 2041            // "A-Eingang"
#define IDS_ZAHL 2044                 // "Zahl"
#define IDS_READY_PATTERN 2056        // "IOOOOOOI"

// Command keywords. The number in parentheses after some is no part of the keyword.
#define IDS_CMD_AUSGANG 2060          // "Ausgang(6)"
#define IDS_CMD_AUSGAENGE 2062        // "Ausgänge(6)"
#define IDS_CMD_ZAHL 2064             // "Zahl(4)"
#define IDS_CMD_WARTE 2066            // "Warte(4)"
#define IDS_CMD_UHR_START 2068        // "Uhr Start(8)"
#define IDS_CMD_UHR_STOP 2070         // "Uhr Stop(8)"
#define IDS_CMD_NEUES_BLATT 2071      // "Neues Blatt(8)"
#define IDS_CMD_SCHREIBE 2072         // "Schreibe (5)"
#define IDS_CMD_A_AUSGANG 2074        // "A-Ausgang"
#define IDS_CMD_B_AUSGANG 2076        // "B-Ausgang"

// The editor.
#define IDS_OPEN_CAPTION 2103         // "Datei öffnen:"
#define IDS_SAVE_CAPTION 2104         // "Datei sichern:"
#define IDS_LOOP_NOT_EMPTY 2105       // "Wiederhole-Bis-Struktur nicht leer"
#define IDS_ASK_DELETE_SONST 2106
#define IDS_IF_NOT_EMPTY 2107         // "Wenn-Dann-Sonst-Struktur nicht leer"
#define IDS_STATUS_CHANGED 2109       // "Geändert"
#define IDS_UNTITLED 2115             // "OHNENAME.VXT"
#define IDS_STATUS_SAVED 2116         // "Ok"
#define IDS_WRONG_INPUT 2117          // "Falsche Eingabe"
#define IDS_LINE_INFO 2129            // "Programmzeile: %d\n%s\nTiefe: %d"

// Printing.
#define IDS_PRINT_QUESTION_CAPTION 2123  // "Vexo: Drucken auf"
#define IDS_PRINT_FAILED 2124         // "Vexo: Fehler beim Drucken!"
#define IDS_PRINT_NAME 2125           // "Name:  "
#define IDS_PRINT_CLASS 2126          // "Typ:       "
#define IDS_PRINT_DATE 2127           // "Datum:        "
#define IDS_PRINT_INFO 2128           // "Beschreibung: "
#define IDS_PRINT_QUESTION 2203       // "%s an %s"
#define IDS_PRINT_NO_PRINTER 3105     // "Es ist kein Drucker eingerichtet."
#define IDS_PRINT_NOT_READY 3106      // "Der Drucker %s nimmt keinen Druckauftrag an."
#define IDS_PRINT_NO_FILE 3107        // "Die Datei %s lässt sich nicht schreiben."
#define IDS_PRINT_TO_FILE 3108

// Program files.
#define IDS_PROGRAM_EXTENSION 2200    // ".VXT"
#define IDS_PROGRAM_PATTERN 2202      // "*.VXT"
#define IDS_ASK_OVERWRITE 2206        // "Datei %s\nexistiert bereits.\n\nÜberschreiben?"
#define IDS_ASK_SAVE_CHANGED 2207

// The serial port; the reasons and setting names are tables by number (device/connection.cpp).
#define IDS_PORT_ERROR 2204           // "RS232-Fehler an %s.\n\nSimulation aktiviert."
#define IDS_PORT_DEVICE_ERROR 3100
#define IDS_PORT_NET_ERROR 3200
#define IDS_PORT_BAD_ADDRESS 3201
#define IDS_PORT_PURGE 3217           // "Puffer leeren"

// The class view.
#define IDS_CLASS_START_FAILED 3601    // with the reason
#define IDS_CLASS_CLIENTS 3602         // "Verbundene Browser: %d von 60"
#define IDS_CLASS_PLUGIN_MISSING 3603  // with the library and the reason
#define IDS_CLASS_NO_OTHERS 3604       // "(keine)"
#define IDS_CLASS_PORT_NOTE 3605       // with the port

// Messages of the program's own (3300 to 3399).
// A program file that is not loaded or not saved: the file name, then the reason.
#define IDS_FILE_NOT_REGULAR 3300
#define IDS_FILE_TOO_LARGE 3301
#define IDS_FILE_NO_MEMORY 3302
#define IDS_FILE_NOT_SAVED 3303
// Why a write failed.
#define IDS_WRITE_NO_PERMISSION 3304
#define IDS_WRITE_DISK_FULL 3305
#define IDS_WRITE_QUOTA 3306
#define IDS_WRITE_READ_ONLY 3307
#define IDS_WRITE_NO_FOLDER 3308
#define IDS_WRITE_NOT_REGULAR 3309
#define IDS_WRITE_NAME_TOO_LONG 3310
#define IDS_WRITE_TOO_LARGE 3311
#define IDS_WRITE_IO 3312
#define IDS_WRITE_OTHER 3313  // with the error number
// The I/O card's ports cannot be opened: the reason.
#define IDS_CARD_NOT_OPENED 3320
// Block errors that end a run.
#define IDS_LOOP_TOO_DEEP 3330
#define IDS_IF_TOO_DEEP 3331
#define IDS_BIS_WITHOUT_LOOP 3332
// What was kept at the last end: the changed program, the file whose saving was cut off.
#define IDS_RECOVER_CHANGED 3340
#define IDS_RECOVER_INTERRUPTED 3341
// The running instance's answers to a later start, and that start's own message.
#define IDS_INSTANCE_NO_CLASS_VIEW 3345
#define IDS_INSTANCE_UNKNOWN_REQUEST 3346
#define IDS_INSTANCE_CANNOT_OPEN 3347
#define IDS_INSTANCE_NO_ANSWER 3348
// The command line: what is wrong with it, and the text of --help in four paragraphs.
#define IDS_ARG_SCREENSHOT_NEEDS 3350
#define IDS_ARG_PDF_NEEDS 3351
#define IDS_ARG_UNKNOWN 3352  // with the option
#define IDS_ARG_EMPTY_NAME 3353
#define IDS_ARG_ONE_PROGRAM 3354
#define IDS_ARG_SCREENSHOT_NO_PROGRAM 3355
#define IDS_USAGE_CALL 3356
#define IDS_USAGE_PURPOSE 3357
#define IDS_USAGE_OPTIONS 3358
#define IDS_USAGE_RUNNING 3359
