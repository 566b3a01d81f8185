<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>AboutBox</name>
    <message>
        <source>Web: </source>
        <translation>Web: </translation>
    </message>
    <message>
        <source>About velmora</source>
        <translation>Über velmora</translation>
    </message>
    <message>
        <source>velmora Version 1.1</source>
        <translation>velmora Version 1.1</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>E-mail: </source>
        <translation>E-Mail: </translation>
    </message>
    <message>
        <source>Mail to Me</source>
        <translation>Schreiben</translation>
    </message>
</context>
<context>
    <name>Menu</name>
    <message>
        <source>File(&amp;F)</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>Open Single File	Ctrl+N(&amp;N)</source>
        <translation>&amp;Einzelne Datei öffnen	Strg+N</translation>
    </message>
    <message>
        <source>Open MD5 MD5SUM* File...	Ctrl+O(&amp;O)</source>
        <translation>MD5-Liste (MD5SUM*) ö&amp;ffnen...	Strg+O</translation>
    </message>
    <message>
        <source>Save(&amp;A)...</source>
        <translation>&amp;Speichern unter...</translation>
    </message>
    <message>
        <source>ReFile</source>
        <translation>Zuletzt geöffnete Dateien</translation>
    </message>
    <message>
        <source>Exit(&amp;X)</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>MD5(&amp;M)</source>
        <translation>&amp;MD5</translation>
    </message>
    <message>
        <source>Velmora</source>
        <translation>Velmora</translation>
    </message>
    <message>
        <source>Edit(&amp;E)</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>(&amp;D)Delete Select</source>
        <translation>Auswahl &amp;entfernen</translation>
    </message>
    <message>
        <source>Delete All</source>
        <translation>Alle entfernen</translation>
    </message>
    <message>
        <source>View(&amp;V)</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>Tool Bar(&amp;T)</source>
        <translation>&amp;Werkzeugleiste</translation>
    </message>
    <message>
        <source>Status Bar(&amp;S)</source>
        <translation>&amp;Statusleiste</translation>
    </message>
    <message>
        <source>Help(&amp;H)</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>About velmora(&amp;A)...</source>
        <translation>Ü&amp;ber velmora...</translation>
    </message>
    <message>
        <source>Add Folder...	Ctrl+Shift+N(&amp;D)</source>
        <translation>&amp;Ordner hinzufügen...	Strg+Umschalt+N</translation>
    </message>
    <message>
        <source>Check Again	F5(&amp;A)</source>
        <translation>&amp;Erneut prüfen	F5</translation>
    </message>
    <message>
        <source>Keep Going Past Unreadable Files(&amp;K)</source>
        <translation>Bei unlesbaren Dateien &amp;weitermachen</translation>
    </message>
    <message>
        <source>Problems Only	Ctrl+Shift+P(&amp;P)</source>
        <translation>Nur &amp;Probleme	Strg+Umschalt+P</translation>
    </message>
    <message>
        <source>Next Problem	F8(&amp;N)</source>
        <translation>&amp;Nächstes Problem	F8</translation>
    </message>
    <message>
        <source>Previous Problem	Shift+F8(&amp;R)</source>
        <translation>&amp;Vorheriges Problem	Umschalt+F8</translation>
    </message>
    <message>
        <source>Compare With Clipboard	Ctrl+Shift+V(&amp;C)</source>
        <translation>Mit &amp;Zwischenablage vergleichen	Strg+Umschalt+V</translation>
    </message>
    <message>
        <source>Skip Files That Are Not Here(&amp;S)</source>
        <translation>Fehlende Dateien ü&amp;berspringen</translation>
    </message>
    <message>
        <source>Find New Files	Ctrl+Shift+F(&amp;F)</source>
        <translation>&amp;Neue Dateien finden	Ctrl+Shift+F</translation>
    </message>
    <message>
        <source>Save Digests As…	Ctrl+Shift+S(&amp;G)</source>
        <translation>Prüfsu&amp;mmen speichern unter…	Ctrl+Shift+S</translation>
    </message>
</context>
<context>
    <name>Resources</name>
    <message>
        <source>File Path</source>
        <translation>Dateipfad</translation>
    </message>
    <message>
        <source>Run MD5 Check
Run MD5 Check</source>
        <translation>MD5-Prüfung starten
MD5-Prüfung starten</translation>
    </message>
    <message>
        <source>Delete Selected file
Delete Selected file</source>
        <translation>Ausgewählte Dateien aus der Liste entfernen
Ausgewählte Dateien entfernen</translation>
    </message>
    <message>
        <source>Delete All
Delete All</source>
        <translation>Alle Dateien aus der Liste entfernen
Alle entfernen</translation>
    </message>
    <message>
        <source>Add every file under a folder, with its digest
Add Folder</source>
        <translation>Alle Dateien eines Ordners samt Prüfsumme hinzufügen
Ordner hinzufügen</translation>
    </message>
    <message>
        <source>Mark files that cannot be read and go on, instead of stopping the run
Keep Going Past Unreadable Files</source>
        <translation>Unlesbare Dateien markieren und weitermachen, statt die Prüfung abzubrechen
Bei unlesbaren Dateien weitermachen</translation>
    </message>
    <message>
        <source>Show only the rows that are modified, missing or unreadable
Problems Only</source>
        <translation>Nur veränderte, fehlende oder unlesbare Zeilen anzeigen
Nur Probleme</translation>
    </message>
    <message>
        <source>Select the next modified, missing or unreadable row
Next Problem</source>
        <translation>Die nächste veränderte, fehlende oder unlesbare Zeile auswählen
Nächstes Problem</translation>
    </message>
    <message>
        <source>Select the previous modified, missing or unreadable row
Previous Problem</source>
        <translation>Die vorherige veränderte, fehlende oder unlesbare Zeile auswählen
Vorheriges Problem</translation>
    </message>
    <message>
        <source>Check every row again, as if none had been checked
Check Again</source>
        <translation>Alle Zeilen erneut prüfen, als wäre noch keine geprüft
Erneut prüfen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Bereit</translation>
    </message>
    <message>
        <source>Open Single file
 verify Single file MD5</source>
        <translation>Einzelne Datei öffnen
MD5 einer einzelnen Datei prüfen</translation>
    </message>
    <message>
        <source>Open MD5 list File(MD5SUMS etc)
Open MD5 list File(MD5SUMS etc)</source>
        <translation>MD5-Liste öffnen (MD5SUMS usw.)
MD5-Liste öffnen (MD5SUMS usw.)</translation>
    </message>
    <message>
        <source>Save File
Save</source>
        <translation>Datei speichern
Speichern</translation>
    </message>
    <message>
        <source>保存文档
保存</source>
        <translation>Dokument speichern
Speichern</translation>
    </message>
    <message>
        <source>Check this file</source>
        <translation>Diese Datei prüfen</translation>
    </message>
    <message>
        <source>About
About</source>
        <translation>Programminformationen anzeigen
Über velmora</translation>
    </message>
    <message>
        <source>Exit
Exit</source>
        <translation>Beenden
Beenden</translation>
    </message>
    <message>
        <source>EXT</source>
        <translation>ERW</translation>
    </message>
    <message>
        <source>CAP</source>
        <translation>UF</translation>
    </message>
    <message>
        <source>NUM</source>
        <translation>NUM</translation>
    </message>
    <message>
        <source>SCRL</source>
        <translation>RF</translation>
    </message>
    <message>
        <source>OVR</source>
        <translation>ÜB</translation>
    </message>
    <message>
        <source>REC</source>
        <translation>MA</translation>
    </message>
    <message>
        <source>Show/Hide Toolbar
Show/Hide Toolbar</source>
        <translation>Werkzeugleiste ein- oder ausblenden
Werkzeugleiste ein-/ausblenden</translation>
    </message>
    <message>
        <source>Show/Hide Statusbar
Show/Hide Statusbar</source>
        <translation>Statusleiste ein- oder ausblenden
Statusleiste ein-/ausblenden</translation>
    </message>
    <message>
        <source>Compare the selected file with the digest on the clipboard
Compare With Clipboard</source>
        <translation>Die ausgewählte Datei mit der Prüfsumme in der Zwischenablage vergleichen
Mit Zwischenablage vergleichen</translation>
    </message>
    <message>
        <source>Pass over listed files that do not exist, without stopping the run
Skip Files That Are Not Here</source>
        <translation>Aufgeführte Dateien, die es nicht gibt, übergehen, ohne die Prüfung anzuhalten
Fehlende Dateien überspringen</translation>
    </message>
    <message>
        <source>Add the files under the list&apos;s folder that the list does not name, and find moved files
Find New Files</source>
        <translation>Die Dateien im Ordner der Liste hinzufügen, die die Liste nicht nennt, und verschobene Dateien finden
Neue Dateien finden</translation>
    </message>
    <message>
        <source>Write a checksum list of the folder as it is now, with the digests just computed
Save Digests As</source>
        <translation>Eine Prüfsummenliste des Ordners schreiben, wie er jetzt ist, mit den eben berechneten Prüfsummen
Prüfsummen speichern unter</translation>
    </message>
</context>
<context>
    <name>Texts</name>
    <message numerus="yes">
        <source>... and %n more.</source>
        <translation>
            <numerusform>... und %n weitere.</numerusform>
            <numerusform>... und %n weitere.</numerusform>
        </translation>
    </message>
    <message>
        <source>File not Modify  </source>
        <translation>Unverändert  </translation>
    </message>
    <message>
        <source>File Modify</source>
        <translation>Verändert</translation>
    </message>
    <message>
        <source>File Missing</source>
        <translation>Fehlt</translation>
    </message>
    <message>
        <source>File Unreadable</source>
        <translation>Nicht lesbar</translation>
    </message>
    <message>
        <source>%1 is not a checksum list: line %2 is longer than 1 MiB.</source>
        <translation>%1 ist keine Prüfsummenliste: Zeile %2 ist länger als 1 MiB.</translation>
    </message>
    <message>
        <source>%1 changed while it was being read.</source>
        <translation>%1 wurde während des Lesens verändert.</translation>
    </message>
    <message>
        <source>%1Can&apos;t Open File Please Check it</source>
        <translation>%1: Die Datei lässt sich nicht öffnen, bitte prüfen Sie sie</translation>
    </message>
    <message numerus="yes">
        <source>%n files could not be read:</source>
        <translation>
            <numerusform>%n Datei konnte nicht gelesen werden:</numerusform>
            <numerusform>%n Dateien konnten nicht gelesen werden:</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n folders could not be read:</source>
        <translation>
            <numerusform>%n Ordner konnte nicht gelesen werden:</numerusform>
            <numerusform>%n Ordner konnten nicht gelesen werden:</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saving here writes this check&apos;s results in place of the expected digests that %1 holds; %n expected digests will be lost. Save anyway?</source>
        <translation>
            <numerusform>Wenn Sie hier speichern, ersetzen die Ergebnisse dieser Prüfung die erwarteten Prüfsummen aus %1; %n erwartete Prüfsumme geht verloren. Trotzdem speichern?</numerusform>
            <numerusform>Wenn Sie hier speichern, ersetzen die Ergebnisse dieser Prüfung die erwarteten Prüfsummen aus %1; %n erwartete Prüfsummen gehen verloren. Trotzdem speichern?</numerusform>
        </translation>
    </message>
    <message>
        <source>MD5SUMS File (MD5SUM*.*)</source>
        <translation>MD5SUMS-Datei (MD5SUM*.*)</translation>
    </message>
    <message>
        <source>Checksum lists</source>
        <translation>Prüfsummenlisten</translation>
    </message>
    <message>
        <source>MD5SUMS Files (MD5SUM*.*)</source>
        <translation>MD5SUMS-Dateien (MD5SUM*.*)</translation>
    </message>
    <message>
        <source>AllFiles (*.*)</source>
        <translation>Alle Dateien (*.*)</translation>
    </message>
    <message>
        <source>These digests are %1, found from the first file.</source>
        <translation>Diese Prüfsummen sind %1, erkannt an der ersten Datei.</translation>
    </message>
    <message>
        <source>No line of %1 is a checksum line.</source>
        <translation>Keine Zeile von %1 ist eine Prüfsummenzeile.</translation>
    </message>
    <message>
        <source>%1 is a signature; open the list it signs: %2</source>
        <translation>%1 ist eine Signatur; öffnen Sie die Liste, die sie signiert: %2</translation>
    </message>
    <message>
        <source>Open the Signed List</source>
        <translation>Signierte Liste öffnen</translation>
    </message>
    <message>
        <source>Expected %1: %2</source>
        <translation>Erwartet (%1): %2</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>(keine)</translation>
    </message>
    <message>
        <source>Computed %1: %2</source>
        <translation>Berechnet (%1): %2</translation>
    </message>
    <message>
        <source>Reason: %1</source>
        <translation>Grund: %1</translation>
    </message>
    <message>
        <source>No error occurred.</source>
        <translation>Es ist kein Fehler aufgetreten.</translation>
    </message>
    <message>
        <source>An unknown error occurred while accessing %1.</source>
        <translation>Beim Zugriff auf %1 ist ein unbekannter Fehler aufgetreten.</translation>
    </message>
    <message>
        <source>%1 was not found.</source>
        <translation>%1 wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>%1 contains an invalid path.</source>
        <translation>%1 enthält einen ungültigen Pfad.</translation>
    </message>
    <message>
        <source>%1 could not be opened because there are too many open files.</source>
        <translation>%1 konnte nicht geöffnet werden, weil zu viele Dateien geöffnet sind.</translation>
    </message>
    <message>
        <source>Access to %1 was denied.</source>
        <translation>Der Zugriff auf %1 wurde verweigert.</translation>
    </message>
    <message>
        <source>An invalid file handle was associated with %1.</source>
        <translation>Mit %1 war ein ungültiges Datei-Handle verknüpft.</translation>
    </message>
    <message>
        <source>%1 could not be removed because it is the current directory.</source>
        <translation>%1 konnte nicht entfernt werden, weil es das aktuelle Verzeichnis ist.</translation>
    </message>
    <message>
        <source>%1 could not be created because the directory is full.</source>
        <translation>%1 konnte nicht erstellt werden, weil das Verzeichnis voll ist.</translation>
    </message>
    <message>
        <source>Seek failed on %1</source>
        <translation>Positionieren in %1 fehlgeschlagen</translation>
    </message>
    <message>
        <source>A hardware I/O error was reported while accessing %1.</source>
        <translation>Beim Zugriff auf %1 wurde ein Hardware-E/A-Fehler gemeldet.</translation>
    </message>
    <message>
        <source>A sharing violation occurred while accessing %1.</source>
        <translation>Beim Zugriff auf %1 ist eine Freigabeverletzung aufgetreten.</translation>
    </message>
    <message>
        <source>A locking violation occurred while accessing %1.</source>
        <translation>Beim Zugriff auf %1 ist eine Sperrverletzung aufgetreten.</translation>
    </message>
    <message>
        <source>Disk full while accessing %1.</source>
        <translation>Datenträger voll beim Zugriff auf %1.</translation>
    </message>
    <message>
        <source>An attempt was made to access %1 past its end.</source>
        <translation>Es wurde versucht, über das Ende von %1 hinaus zuzugreifen.</translation>
    </message>
    <message>
        <source>an unnamed file</source>
        <translation>eine unbenannte Datei</translation>
    </message>
    <message>
        <source>Out of memory.</source>
        <translation>Nicht genügend Arbeitsspeicher.</translation>
    </message>
    <message>
        <source>Internal application error.</source>
        <translation>Interner Anwendungsfehler.</translation>
    </message>
    <message>
        <source>Command failed.</source>
        <translation>Der Befehl ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>System registry entries have been removed and the INI file (if any) was deleted.</source>
        <translation>Die Einträge in der Systemregistrierung wurden entfernt und die INI-Datei (falls vorhanden) wurde gelöscht.</translation>
    </message>
    <message>
        <source>The settings file could not be removed.</source>
        <translation>Die Einstellungsdatei konnte nicht entfernt werden.</translation>
    </message>
    <message>
        <source>Failed to create empty document.</source>
        <translation>Das leere Dokument konnte nicht erstellt werden.</translation>
    </message>
    <message>
        <source>The settings could not be saved to %1: %2.</source>
        <translation>Die Einstellungen konnten nicht in %1 gespeichert werden: %2.</translation>
    </message>
    <message>
        <source>unknown error</source>
        <translation>unbekannter Fehler</translation>
    </message>
    <message>
        <source>%1 is not a regular file or folder; the settings are left alone (defaults are used and nothing is saved)</source>
        <translation>%1 ist weder eine reguläre Datei noch ein Ordner; die Einstellungen bleiben unangetastet (es gelten die Vorgaben, und nichts wird gespeichert)</translation>
    </message>
    <message>
        <source>the settings could not be saved to %1: %2</source>
        <translation>die Einstellungen konnten nicht in %1 gespeichert werden: %2</translation>
    </message>
    <message>
        <source>print each FILE&apos;s digest (standard input when none or -) as md5sum, sha256sum ... print it, or in their --tag form; NAME is one of</source>
        <translation>gibt die Prüfsumme jeder DATEI aus (die Standardeingabe, wenn keine angegeben ist oder -), wie md5sum, sha256sum ... sie ausgeben, oder in deren --tag-Form; NAME ist einer von</translation>
    </message>
    <message>
        <source>(the default),</source>
        <translation>(die Vorgabe),</translation>
    </message>
    <message>
        <source>  Exit status of both: 0 when all went well, 1 otherwise.

Exit status: 0 when the program ran and ended normally or a switch did its job;
1 when start-up ended on a failure: FILE could not be opened (with or without
-p/-pt), or -Unregister could not remove the settings.
</source>
        <translation>  Rückgabewert beider: 0, wenn alles gut ging, sonst 1.

Rückgabewert: 0, wenn das Programm lief und normal endete oder ein Schalter seine Aufgabe
erfüllte; 1, wenn der Start mit einem Fehler endete: DATEI konnte nicht geöffnet werden
(mit oder ohne -p/-pt) oder -Unregister konnte die Einstellungen nicht entfernen.
</translation>
    </message>
    <message>
        <source>--check and --digest cannot be used together</source>
        <translation>--check und --digest können nicht zusammen verwendet werden</translation>
    </message>
    <message>
        <source>invalid number of threads: &apos;%1&apos;</source>
        <translation>ungültige Anzahl an Threads: „%1“</translation>
    </message>
    <message>
        <source>--threads %1 is more than %2 per CPU; using %3</source>
        <translation>--threads %1 ist mehr als %2 pro CPU; es werden %3 verwendet</translation>
    </message>
    <message>
        <source>unrecognized option &apos;%1&apos; for %2</source>
        <translation>unbekannte Option „%1“ für %2</translation>
    </message>
    <message>
        <source>invalid algorithm &apos;%1&apos; (one of %2)</source>
        <translation>ungültiger Algorithmus „%1“ (möglich sind %2)</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>Speicher erschöpft</translation>
    </message>
    <message>
        <source>unexpected error</source>
        <translation>unerwarteter Fehler</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>Alle Dateien (*.*)</translation>
    </message>
    <message>
        <source>velmora: cannot open a display (%1); --check and --digest work without one</source>
        <translation>velmora: keine Anzeige lässt sich öffnen (%1); --check und --digest funktionieren ohne</translation>
    </message>
    <message>
        <source>DISPLAY is not set</source>
        <translation>DISPLAY ist nicht gesetzt</translation>
    </message>
    <message>
        <source>no X server answers at %1</source>
        <translation>kein X-Server antwortet unter %1</translation>
    </message>
    <message>
        <source>WAYLAND_DISPLAY is not set</source>
        <translation>WAYLAND_DISPLAY ist nicht gesetzt</translation>
    </message>
    <message>
        <source>no Wayland compositor answers at %1</source>
        <translation>kein Wayland-Compositor antwortet unter %1</translation>
    </message>
    <message>
        <source>DISPLAY and WAYLAND_DISPLAY are not set</source>
        <translation>weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt</translation>
    </message>
    <message>
        <source>Qt&apos;s Wayland plugin is not installed (package qt6-wayland)</source>
        <translation>das Wayland-Plugin von Qt ist nicht installiert (Paket qt6-wayland)</translation>
    </message>
    <message>
        <source>Check list</source>
        <translation>Prüfliste</translation>
    </message>
    <message>
        <source>The files, their digests and whether each still matches its list</source>
        <translation>Die Dateien, ihre Prüfsummen und ob jede noch zu ihrer Liste passt</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Meldung</translation>
    </message>
    <message>
        <source>Close message</source>
        <translation>Meldung schließen</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Fortschritt</translation>
    </message>
    <message>
        <source>Stops the run; the rows not reached stay unchecked</source>
        <translation>Hält die Prüfung an; noch nicht erreichte Zeilen bleiben ungeprüft</translation>
    </message>
    <message>
        <source>(N bits, %1 to %2 in steps of 8),</source>
        <translation>(N Bits, %1 bis %2 in Schritten von 8),</translation>
    </message>
    <message>
        <source>Passed: %1    Modified: %2</source>
        <translation>Unverändert: %1    Verändert: %2</translation>
    </message>
    <message>
        <source>Good signature from %1 (key %2).</source>
        <translation>Gültige Signatur von %1 (Schlüssel %2).</translation>
    </message>
    <message>
        <source>BAD signature: %1 was changed after it was signed. Do not trust its digests.</source>
        <translation>UNGÜLTIGE Signatur: %1 wurde nach dem Signieren verändert. Vertrauen Sie seinen Prüfsummen nicht.</translation>
    </message>
    <message>
        <source>Signed by key %1, which is not in your keyring.</source>
        <translation>Signiert mit dem Schlüssel %1, der nicht in Ihrem Schlüsselbund ist.</translation>
    </message>
    <message>
        <source>The signature of %1 could not be checked: %2.</source>
        <translation>Die Signatur von %1 konnte nicht geprüft werden: %2.</translation>
    </message>
    <message>
        <source>Import Key…</source>
        <translation>Schlüssel importieren…</translation>
    </message>
    <message>
        <source>OpenPGP keys (*.asc *.gpg *.key *.pgp)</source>
        <translation>OpenPGP-Schlüssel (*.asc *.gpg *.key *.pgp)</translation>
    </message>
    <message>
        <source>All files</source>
        <translation>Alle Dateien</translation>
    </message>
    <message numerus="yes">
        <source>Import these keys into your keyring?</source>
        <translation>
            <numerusform>Diesen Schlüssel in Ihren Schlüsselbund importieren?</numerusform>
            <numerusform>Diese Schlüssel in Ihren Schlüsselbund importieren?</numerusform>
        </translation>
    </message>
    <message>
        <source>Key: %1</source>
        <translation>Schlüssel: %1</translation>
    </message>
    <message>
        <source>User id: %1</source>
        <translation>Benutzerkennung: %1</translation>
    </message>
    <message>
        <source>%1 holds no OpenPGP key: %2.</source>
        <translation>%1 enthält keinen OpenPGP-Schlüssel: %2.</translation>
    </message>
    <message>
        <source>The key in %1 could not be imported: %2.</source>
        <translation>Der Schlüssel in %1 konnte nicht importiert werden: %2.</translation>
    </message>
    <message>
        <source>BAD signature</source>
        <translation>UNGÜLTIGE Signatur</translation>
    </message>
    <message>
        <source>no signature</source>
        <translation>keine Signatur</translation>
    </message>
    <message>
        <source>signed by key %1, which is not in the keyring</source>
        <translation>signiert mit dem Schlüssel %1, der nicht im Schlüsselbund ist</translation>
    </message>
    <message>
        <source>the signature could not be checked: %1</source>
        <translation>die Signatur konnte nicht geprüft werden: %1</translation>
    </message>
    <message>
        <source>File Not Here</source>
        <translation>Nicht vorhanden</translation>
    </message>
    <message>
        <source>%1 matches the digest in %2.</source>
        <translation>%1 stimmt mit der Prüfsumme in %2 überein.</translation>
    </message>
    <message>
        <source>%1 does NOT match the digest in %2.</source>
        <translation>%1 stimmt NICHT mit der Prüfsumme in %2 überein.</translation>
    </message>
    <message>
        <source>The clipboard&apos;s digest matches %1.</source>
        <translation>Die Prüfsumme in der Zwischenablage stimmt mit %1 überein.</translation>
    </message>
    <message>
        <source>The clipboard&apos;s digest does NOT match %1.</source>
        <translation>Die Prüfsumme in der Zwischenablage stimmt NICHT mit %1 überein.</translation>
    </message>
    <message>
        <source>The clipboard holds no digest: copy its hexadecimal digits or a whole checksum line.</source>
        <translation>Die Zwischenablage enthält keine Prüfsumme: Kopieren Sie deren Hexadezimalziffern oder eine ganze Prüfsummenzeile.</translation>
    </message>
    <message>
        <source>Select the file to compare with the clipboard&apos;s digest.</source>
        <translation>Wählen Sie die Datei aus, die mit der Prüfsumme in der Zwischenablage verglichen werden soll.</translation>
    </message>
    <message numerus="yes">
        <source>%n listed files are not here.</source>
        <translation>
            <numerusform>%n aufgeführte Datei ist nicht vorhanden.</numerusform>
            <numerusform>%n aufgeführte Dateien sind nicht vorhanden.</numerusform>
        </translation>
    </message>
    <message>
        <source>Skip Files That Are Not Here</source>
        <translation>Fehlende Dateien überspringen</translation>
    </message>
    <message>
        <source>New File</source>
        <translation>Neue Datei</translation>
    </message>
    <message>
        <source>File Moved to %1</source>
        <translation>Datei verschoben nach %1</translation>
    </message>
    <message>
        <source>Usage: velmora [switches] [FILE]

Computes MD5 digests of files and checks files against MD5SUMS lists.
The first argument that is not a switch is opened (later ones are ignored).
Switches begin with -, or with / when the word is a known switch
(so /home/me/file is a file). After --, every argument is a file name
(velmora -- -p opens a file named -p).

  -p FILE, -pt FILE           open FILE without a window (it joins the recent files) and end
  -Register, -Regserver       end at once; nothing to register
  -Unregister, -Unregserver   delete the settings file, confirm (not with -Embedding), end
  -Embedding, -Automation     no effect
  -dde                        no effect: starts as without a switch
  --list LIST                 start with the checksum list LIST loaded as by File &gt; Open MD5 MD5SUM* File
                              (the same boxes on failure; the window then starts empty)
  --help                      print this usage line and table and end (no window, no settings)
  --version                   print velmora 1.1.0.1 and end (no window, no settings)

Command-line modes (no window, no display, no settings; output as coreutils writes it):
  velmora --check [OPTION]... [LIST]...
      check files against each LIST (standard input when none or -), as md5sum -c,
      sha1sum -c ... b2sum -c do for a list of one algorithm, and cksum -c for a list
      that mixes algorithms; names are looked up from the current folder
        --quiet            print no OK lines
        --status           print nothing; the exit status tells
        --strict           fail a list with improperly formatted lines
        -w, --warn         warn about each improperly formatted line
        --ignore-missing   pass over listed files that do not exist
        --new-files        then print NAME: NEW for each file under the list&apos;s folder
                           that the list does not name
        --require-signature  read the files only when each LIST&apos;s OpenPGP signature
                           (LIST.gpg, LIST.asc, LIST.sig, or clear-signed) is good
        --threads N        read with N workers (0: one per CPU)
  velmora --digest [--algorithm NAME] [--tag] [--threads N] [FILE]...
</source>
        <translation>Aufruf: velmora [Schalter] [DATEI]

Berechnet MD5-Prüfsummen von Dateien und prüft Dateien anhand von MD5SUMS-Listen.
Das erste Argument, das kein Schalter ist, wird geöffnet (weitere werden ignoriert).
Schalter beginnen mit - oder mit /, wenn das Wort ein bekannter Schalter ist
(/home/ich/datei ist also eine Datei). Nach -- ist jedes Argument ein Dateiname
(velmora -- -p öffnet eine Datei namens -p).

  -p DATEI, -pt DATEI         DATEI ohne Fenster öffnen (sie kommt zu den zuletzt geöffneten) und enden
  -Register, -Regserver       sofort enden; es gibt nichts zu registrieren
  -Unregister, -Unregserver   die Einstellungsdatei löschen, bestätigen (nicht mit -Embedding), enden
  -Embedding, -Automation     ohne Wirkung
  -dde                        ohne Wirkung: startet wie ohne Schalter
  --list LISTE                mit der Prüfsummenliste LISTE starten, geladen wie mit Datei &gt; MD5-Liste öffnen
                              (dieselben Meldungen bei Fehlern; das Fenster startet dann leer)
  --help                      diese Aufrufzeile und Tabelle ausgeben und enden (kein Fenster, keine Einstellungen)
  --version                   velmora 1.1.0.1 ausgeben und enden (kein Fenster, keine Einstellungen)

Befehlszeilenmodi (kein Fenster, keine Anzeige, keine Einstellungen; Ausgabe wie bei coreutils):
  velmora --check [OPTION]... [LISTE]...
      Dateien anhand jeder LISTE prüfen (die Standardeingabe, wenn keine angegeben ist oder -),
      wie md5sum -c, sha1sum -c ... b2sum -c es für eine Liste eines Algorithmus tun und cksum -c
      für eine Liste gemischter Algorithmen; Namen werden vom aktuellen Ordner aus gesucht
        --quiet            keine OK-Zeilen ausgeben
        --status           nichts ausgeben; der Rückgabewert zeigt das Ergebnis
        --strict           eine Liste mit falsch formatierten Zeilen als fehlgeschlagen werten
        -w, --warn         vor jeder falsch formatierten Zeile warnen
        --ignore-missing   aufgeführte Dateien übergehen, die es nicht gibt
        --new-files        danach NAME: NEW für jede Datei unter dem Ordner der Liste
                           ausgeben, die die Liste nicht nennt
        --require-signature  die Dateien nur lesen, wenn die OpenPGP-Signatur jeder LISTE
                           (LISTE.gpg, LISTE.asc, LISTE.sig oder eingebettet) gültig ist
        --threads N        mit N Arbeitsthreads lesen (0: einer pro CPU)
  velmora --digest [--algorithm NAME] [--tag] [--threads N] [DATEI]...
</translation>
    </message>
    <message>
        <source>not a regular file (devices and FIFOs are not read)</source>
        <translation>keine reguläre Datei (Geräte und FIFOs werden nicht gelesen)</translation>
    </message>
    <message>
        <source>%1 modified, %2 missing or unreadable, %3 new, %4 moved, of %5 files</source>
        <translation>%1 geändert, %2 fehlend oder unlesbar, %3 neu, %4 verschoben, von %5 Dateien</translation>
    </message>
    <message>
        <source>The list names files across the whole system: %1 has more than %2 folders to look through for new files. Go on?</source>
        <translation>Die Liste nennt Dateien im ganzen System: %1 hat mehr als %2 Ordner, die nach neuen Dateien zu durchsuchen sind. Fortfahren?</translation>
    </message>
    <message>
        <source>%1 of the files have no digest yet (not checked, or unreadable) and will be left out of the list. Save anyway?</source>
        <translation>%1 der Dateien haben noch keine Prüfsumme (nicht geprüft oder unlesbar) und werden in der Liste ausgelassen. Trotzdem speichern?</translation>
    </message>
    <message>
        <source>Find New Files compares a list&apos;s folder with the list: open a checksum list first.</source>
        <translation>„Neue Dateien finden“ vergleicht den Ordner einer Liste mit der Liste: öffnen Sie zuerst eine Prüfsummenliste.</translation>
    </message>
    <message>
        <source>cannot start the window program %1: %2</source>
        <translation>das Fensterprogramm %1 kann nicht gestartet werden: %2</translation>
    </message>
</context>
<context>
    <name>Window</name>
    <message numerus="yes">
        <source>All %n files passed</source>
        <translation>
            <numerusform>%n Datei geprüft, sie ist unverändert</numerusform>
            <numerusform>Alle %n Dateien sind unverändert</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 modified, %2 missing or unreadable, of %n files</source>
        <translation>
            <numerusform>%1 verändert, %2 fehlend oder unlesbar, von %n Datei</numerusform>
            <numerusform>%1 verändert, %2 fehlend oder unlesbar, von %n Dateien</numerusform>
        </translation>
    </message>
    <message>
        <source>Show Problems Only</source>
        <translation>Nur Probleme anzeigen</translation>
    </message>
    <message>
        <source>FilePath</source>
        <translation>Dateipfad</translation>
    </message>
    <message>
        <source>File Name</source>
        <translation>Dateiname</translation>
    </message>
    <message>
        <source>Verify MD5</source>
        <translation>MD5 (erwartet)</translation>
    </message>
    <message>
        <source>Verify %1</source>
        <translation>%1 (erwartet)</translation>
    </message>
    <message>
        <source>Digest</source>
        <translation>Prüfsumme</translation>
    </message>
    <message>
        <source>&amp;Copy	Ctrl+C</source>
        <translation>&amp;Kopieren	Strg+C</translation>
    </message>
    <message>
        <source>Copy &amp;Digest</source>
        <translation>&amp;Prüfsumme kopieren</translation>
    </message>
    <message>
        <source>Copy &amp;Path</source>
        <translation>P&amp;fad kopieren</translation>
    </message>
    <message>
        <source>&amp;Algorithm</source>
        <translation>&amp;Algorithmus</translation>
    </message>
    <message>
        <source>Digest new files with %1</source>
        <translation>Prüfsummen neuer Dateien mit %1 berechnen</translation>
    </message>
    <message numerus="yes">
        <source>%n lines of the list are not checksum lines and were skipped</source>
        <translation>
            <numerusform>%n Zeile der Liste ist keine Prüfsummenzeile und wurde übersprungen</numerusform>
            <numerusform>%n Zeilen der Liste sind keine Prüfsummenzeilen und wurden übersprungen</numerusform>
        </translation>
    </message>
    <message>
        <source>File Number %1</source>
        <translation>Dateien: %1</translation>
    </message>
    <message>
        <source>Passed Files  %1</source>
        <translation>Unverändert: %1</translation>
    </message>
    <message>
        <source>Modify Files %1</source>
        <translation>Verändert: %1</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Speichern unter</translation>
    </message>
    <message>
        <source>Add Folder</source>
        <translation>Ordner hinzufügen</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Anhalten</translation>
    </message>
    <message>
        <source>Files: %1 of %2</source>
        <translation>Dateien: %1 von %2</translation>
    </message>
    <message>
        <source>Lines read: %1</source>
        <translation>Gelesene Zeilen: %1</translation>
    </message>
    <message>
        <source>Files found: %1</source>
        <translation>Gefundene Dateien: %1</translation>
    </message>
    <message>
        <source>Bytes: %1</source>
        <translation>Bytes: %1</translation>
    </message>
    <message>
        <source>Bytes: %1 of %2</source>
        <translation>Bytes: %1 von %2</translation>
    </message>
    <message>
        <source>Bytes: %1 of at least %2</source>
        <translation>Bytes: %1 von mindestens %2</translation>
    </message>
    <message>
        <source>About %1 min %2 s left</source>
        <translation>Noch etwa %1 min %2 s</translation>
    </message>
    <message>
        <source>About %1 s left</source>
        <translation>Noch etwa %1 s</translation>
    </message>
</context>
</TS>
