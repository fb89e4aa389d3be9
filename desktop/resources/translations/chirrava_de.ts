<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>About</name>
    <message>
        <source>Copyright © 2026 the Chirrava developers.
Free software: GNU GPL 3 or later.
This program comes with NO WARRANTY.</source>
        <translation>Copyright © 2026 die Chirrava-Entwickler.
Freie Software: GNU GPL 3 oder neuer.
Es besteht KEINERLEI GEWÄHRLEISTUNG.</translation>
    </message>
    <message>
        <source>Version </source>
        <translation>Version </translation>
    </message>
</context>
<context>
    <name>Engine</name>
    <message>
        <source>can&apos;t descend riff</source>
        <translation>RIFF-Form nicht gefunden</translation>
    </message>
    <message>
        <source>Chirrava initdat</source>
        <translation>Chirrava initdat</translation>
    </message>
    <message>
        <source>can&apos;t ascend vers</source>
        <translation>vers-Chunk unvollständig</translation>
    </message>
    <message>
        <source>bnplay</source>
        <translation>bnplay</translation>
    </message>
    <message>
        <source>can&apos;t descend rule</source>
        <translation>rule-Chunk nicht gefunden</translation>
    </message>
    <message>
        <source>can&apos;t ascend rule</source>
        <translation>rule-Chunk unvollständig</translation>
    </message>
    <message>
        <source>can&apos;t descend fmt_</source>
        <translation>fmt_-Chunk nicht gefunden</translation>
    </message>
    <message>
        <source>can&apos;t ascend fmt_</source>
        <translation>fmt_-Chunk unvollständig</translation>
    </message>
    <message>
        <source>Unrecognized fmt_: nChannels</source>
        <translation>Unbekanntes fmt_: nChannels</translation>
    </message>
    <message>
        <source>can&apos;t read data</source>
        <translation>data-Chunk nicht lesbar</translation>
    </message>
    <message>
        <source>can&apos;t ascend data</source>
        <translation>data-Chunk unvollständig</translation>
    </message>
    <message>
        <source>can&apos;t alloc pause</source>
        <translation>Kein Speicher für die Pause</translation>
    </message>
    <message>
        <source>initdat</source>
        <translation>initdat</translation>
    </message>
    <message>
        <source>can&apos;t alloc mix dat</source>
        <translation>Kein Speicher für die Mischdaten</translation>
    </message>
    <message>
        <source>Can&apos;t get Wave device capabilities.
Is sound card correctly configured?</source>
        <translation>Die Fähigkeiten des Wave-Geräts lassen sich nicht abfragen.
Ist die Soundkarte richtig eingerichtet?</translation>
    </message>
    <message>
        <source>initdat Chirrava</source>
        <translation>initdat Chirrava</translation>
    </message>
    <message>
        <source>Chirrava bnplay</source>
        <translation>Chirrava bnplay</translation>
    </message>
    <message>
        <source>This sound requires an updated version of Chirrava.</source>
        <translation>Dieses Geräusch erfordert eine neuere Version von Chirrava.</translation>
    </message>
    <message>
        <source>No sound is loaded.</source>
        <translation>Es ist kein Geräusch geladen.</translation>
    </message>
    <message>
        <source>Can&apos;t open wave device.
If present, may already be used by another application.</source>
        <translation>Das Wave-Gerät lässt sich nicht öffnen.
Falls vorhanden, wird es vielleicht schon von einer anderen Anwendung benutzt.</translation>
    </message>
    <message>
        <source>Can&apos;t reset wav</source>
        <translation>Wave-Gerät lässt sich nicht zurücksetzen</translation>
    </message>
    <message>
        <source>bnstop</source>
        <translation>bnstop</translation>
    </message>
    <message>
        <source>Can&apos;t close wav</source>
        <translation>Wave-Gerät lässt sich nicht schließen</translation>
    </message>
    <message>
        <source>Can&apos;t get wave device id.
Are your sound card drivers properly installed?</source>
        <translation>Die Kennung des Wave-Geräts lässt sich nicht abfragen.
Sind die Treiber der Soundkarte richtig installiert?</translation>
    </message>
    <message>
        <source>volume</source>
        <translation>volume</translation>
    </message>
    <message>
        <source>The sound output has gone away, so the sound was stopped.
Press Play when the sound output is back.</source>
        <translation>Die Tonausgabe ist nicht mehr verfügbar, daher wurde das Geräusch gestoppt.
Klicken Sie auf „Ein“, sobald die Tonausgabe wieder da ist.</translation>
    </message>
    <message>
        <source>%1
%2</source>
        <translation>%1
%2</translation>
    </message>
    <message>
        <source>can&apos;t open .chv file</source>
        <translation>.chv-Datei lässt sich nicht öffnen</translation>
    </message>
    <message>
        <source>the sound has no name</source>
        <translation>das Geräusch hat keinen Namen</translation>
    </message>
    <message>
        <source>a sound name has at most %1 characters</source>
        <translation>ein Geräuschname hat höchstens %1 Zeichen</translation>
    </message>
    <message>
        <source>format version %1; this program plays 0 and 1</source>
        <translation>Formatversion %1; dieses Programm spielt nur Version 0 und 1 ab</translation>
    </message>
    <message>
        <source>a limit of the format is broken</source>
        <translation>eine Grenze des Formats ist überschritten</translation>
    </message>
    <message>
        <source>can&apos;t prepare pause wavhdr</source>
        <translation>Pausen-wavhdr lässt sich nicht vorbereiten</translation>
    </message>
    <message>
        <source>nextdat</source>
        <translation>nextdat</translation>
    </message>
    <message>
        <source>can&apos;t write pause wav data</source>
        <translation>Wave-Daten der Pause lassen sich nicht schreiben</translation>
    </message>
    <message>
        <source>can&apos;t prepare wavhdr</source>
        <translation>wavhdr lässt sich nicht vorbereiten</translation>
    </message>
    <message>
        <source>can&apos;t write wav data</source>
        <translation>Wave-Daten lassen sich nicht schreiben</translation>
    </message>
</context>
<context>
    <name>Files</name>
    <message>
        <source>No home folder: neither XDG_CONFIG_HOME nor HOME is set</source>
        <translation>Kein persönlicher Ordner: Weder XDG_CONFIG_HOME noch HOME ist gesetzt</translation>
    </message>
    <message>
        <source>Cannot remove %1: %2</source>
        <translation>%1 lässt sich nicht entfernen: %2</translation>
    </message>
    <message>
        <source>Cannot make the folder of %1: %2</source>
        <translation>Der Ordner für %1 lässt sich nicht anlegen: %2</translation>
    </message>
    <message>
        <source>Cannot write %1</source>
        <translation>%1 lässt sich nicht schreiben</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>keine reguläre Datei</translation>
    </message>
    <message>
        <source>larger than %1 bytes</source>
        <translation>größer als %1 Byte</translation>
    </message>
    <message>
        <source>not a regular file; it is not replaced</source>
        <translation>keine reguläre Datei; sie wird nicht ersetzt</translation>
    </message>
    <message>
        <source>no file open</source>
        <translation>keine Datei geöffnet</translation>
    </message>
    <message>
        <source>written, but its folder could not be synced: %1</source>
        <translation>geschrieben, aber ihr Ordner ließ sich nicht synchronisieren: %1</translation>
    </message>
    <message>
        <source>not a plain file name (no folders, no &quot;..&quot;, no control characters)</source>
        <translation>kein einfacher Dateiname (keine Ordner, kein „..“, keine Steuerzeichen)</translation>
    </message>
    <message>
        <source>not found in</source>
        <translation>nicht gefunden</translation>
    </message>
    <message>
        <source>not found in %1</source>
        <translation>nicht gefunden in %1</translation>
    </message>
    <message>
        <source>read-only (its mode has no write bit)</source>
        <translation>schreibgeschützt (die Zugriffsrechte erlauben kein Schreiben)</translation>
    </message>
    <message>
        <source>a link in a shared folder that is not another user&apos;s to follow</source>
        <translation>eine Verknüpfung eines anderen Benutzers in einem gemeinsamen Ordner, die nicht verfolgt werden darf</translation>
    </message>
    <message>
        <source>no file name</source>
        <translation>kein Dateiname</translation>
    </message>
    <message>
        <source>it would be larger than a settings file may be</source>
        <translation>sie würde größer, als eine Einstellungsdatei sein darf</translation>
    </message>
    <message>
        <source>another program has held its update lock for %1 s</source>
        <translation>ein anderes Programm hält ihre Schreibsperre seit %1 s</translation>
    </message>
    <message>
        <source>its update lock kept changing hands</source>
        <translation>ihre Schreibsperre wechselte ständig den Besitzer</translation>
    </message>
    <message>
        <source>no settings file can have this name, or no settings folder is known</source>
        <translation>keine Einstellungsdatei kann so heißen, oder es ist kein Einstellungsordner bekannt</translation>
    </message>
    <message>
        <source>there, but it cannot be read as a settings file</source>
        <translation>vorhanden, aber nicht als Einstellungsdatei lesbar</translation>
    </message>
    <message>
        <source>nothing to write</source>
        <translation>nichts zu schreiben</translation>
    </message>
    <message>
        <source>the value of %1 holds what a settings file cannot keep (a line break or NUL)</source>
        <translation>der Wert von %1 enthält, was eine Einstellungsdatei nicht speichern kann (einen Zeilenumbruch oder NUL)</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>Hint</name>
    <message>
        <source>Access online help</source>
        <translation>Hilfe aufrufen</translation>
    </message>
    <message>
        <source>Help table of contents</source>
        <translation>Inhaltsverzeichnis der Hilfe</translation>
    </message>
    <message>
        <source>Help on using online Help</source>
        <translation>Hilfe zur Benutzung der Hilfe</translation>
    </message>
    <message>
        <source>About the Chirrava application</source>
        <translation>Informationen über Chirrava</translation>
    </message>
    <message>
        <source>Save settings and Quit Chirrava</source>
        <translation>Speichern und Chirrava beenden</translation>
    </message>
    <message>
        <source>Open settings file.</source>
        <translation>Einstellungsdatei öffnen</translation>
    </message>
    <message>
        <source>Save current settings now</source>
        <translation>Einstellungen jetzt speichern</translation>
    </message>
    <message>
        <source>Saves settings as file</source>
        <translation>Einstellungen als Datei speichern</translation>
    </message>
    <message>
        <source>Enable/disable built-in timer.</source>
        <translation>Timer ein- oder ausschalten</translation>
    </message>
    <message>
        <source>Configure program operation</source>
        <translation>Programmverhalten einstellen</translation>
    </message>
    <message>
        <source>Changes the size of the window</source>
        <translation>Fenstergröße ändern</translation>
    </message>
    <message>
        <source>Moves the window to another position</source>
        <translation>Fenster verschieben</translation>
    </message>
    <message>
        <source>Reduces the window to an icon</source>
        <translation>Fenster zum Symbol verkleinern</translation>
    </message>
    <message>
        <source>Enlarges the window to it maximum size</source>
        <translation>Fenster auf volle Größe bringen</translation>
    </message>
    <message>
        <source>Switches to next window</source>
        <translation>Zum nächsten Fenster wechseln</translation>
    </message>
    <message>
        <source>Closes the window</source>
        <translation>Fenster schließen</translation>
    </message>
    <message>
        <source>Restores the window to its previous size</source>
        <translation>Fenstergröße wiederherstellen</translation>
    </message>
    <message>
        <source>Opens task list</source>
        <translation>Taskliste öffnen</translation>
    </message>
    <message>
        <source>Play more sounds under this one</source>
        <translation>Weitere Geräusche unterlegen</translation>
    </message>
    <message>
        <source>Make a sound of a recording</source>
        <translation>Geräusch aus Aufnahme erstellen</translation>
    </message>
</context>
<context>
    <name>Menu</name>
    <message>
        <source>&amp;Open Settings...</source>
        <translation>Einstellungen ö&amp;ffnen...</translation>
    </message>
    <message>
        <source>&amp;Save Settings</source>
        <translation>Einstellungen &amp;speichern</translation>
    </message>
    <message>
        <source>Save Settings &amp;As...</source>
        <translation>Einstellungen speichern &amp;unter...</translation>
    </message>
    <message>
        <source>E&amp;xit	Alt+F4</source>
        <translation>&amp;Beenden	Alt+F4</translation>
    </message>
    <message>
        <source>&amp;Preferences...</source>
        <translation>&amp;Einstellungen...</translation>
    </message>
    <message>
        <source>Enable &amp;Timer	Ctrl+T</source>
        <translation>&amp;Timer einschalten	Strg+T</translation>
    </message>
    <message>
        <source>&amp;Contents</source>
        <translation>&amp;Inhalt</translation>
    </message>
    <message>
        <source>&amp;Using help</source>
        <translation>&amp;Hilfe verwenden</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>Ü&amp;ber...</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Optionen</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Sound &amp;Layers...</source>
        <translation>&amp;Geräuschebenen...</translation>
    </message>
    <message>
        <source>New Sound from &amp;Recording...</source>
        <translation>Neues Geräusch aus &amp;Aufnahme...</translation>
    </message>
</context>
<context>
    <name>NewSound</name>
    <message>
        <source>Give the sound a name.</source>
        <translation>Geben Sie dem Geräusch einen Namen.</translation>
    </message>
    <message>
        <source>A sound&apos;s name has at most %1 characters (accented and other letters beyond A to Z count as two or more).</source>
        <translation>Der Name eines Geräuschs hat höchstens %1 Zeichen (Umlaute, Buchstaben mit Akzent und andere Buchstaben außer A bis Z zählen als zwei oder mehr).</translation>
    </message>
    <message>
        <source>A sound&apos;s name cannot hold / or \: it is a file&apos;s name, not a folder&apos;s.</source>
        <translation>Der Name eines Geräuschs darf kein / oder \ enthalten: Er ist ein Dateiname, kein Ordnername.</translation>
    </message>
    <message>
        <source>A sound&apos;s name cannot hold control characters.</source>
        <translation>Der Name eines Geräuschs darf keine Steuerzeichen enthalten.</translation>
    </message>
    <message>
        <source>A sound&apos;s name cannot hold two dots in a row, nor end in a dot.</source>
        <translation>Der Name eines Geräuschs darf weder zwei Punkte hintereinander enthalten noch auf einen Punkt enden.</translation>
    </message>
    <message>
        <source>%1 calls a minute, %2 dB above the quiet between them, which fills %3% of the time</source>
        <translation>%1 Rufe pro Minute, %2 dB über der Stille dazwischen, die %3 % der Zeit ausmacht</translation>
    </message>
    <message>
        <source>steady: its level moves within %1 dB</source>
        <translation>gleichmäßig: der Pegel schwankt um höchstens %1 dB</translation>
    </message>
    <message>
        <source>steady: the quiet between louder moments fills %1% of the time, mostly in gaps of %2 ms</source>
        <translation>gleichmäßig: die Stille zwischen lauteren Stellen macht %1 % der Zeit aus, meist in Lücken von %2 ms</translation>
    </message>
</context>
<context>
    <name>Preferences</name>
    <message>
        <source>Start with the desktop</source>
        <translation>Mit dem Desktop starten</translation>
    </message>
    <message>
        <source>%1: enter a whole number of minutes from %2 to %3.</source>
        <translation>%1: Geben Sie eine ganze Zahl von Minuten zwischen %2 und %3 ein.</translation>
    </message>
    <message>
        <source>%1: use only digits, &apos;:&apos;, a, p, m and blanks, at most %2 characters.</source>
        <translation>%1: Verwenden Sie nur Ziffern, „:“, a, p, m und Leerzeichen, höchstens %2 Zeichen.</translation>
    </message>
    <message>
        <source>Fixed play length</source>
        <translation>Feste Spieldauer</translation>
    </message>
    <message>
        <source>Average play minutes</source>
        <translation>Spielminuten im Mittel</translation>
    </message>
    <message>
        <source>Average sleep minutes</source>
        <translation>Ruheminuten im Mittel</translation>
    </message>
    <message>
        <source>Start time</source>
        <translation>Startzeit</translation>
    </message>
    <message>
        <source>Stop time</source>
        <translation>Stoppzeit</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>The settings file has no name.</source>
        <translation>Die Einstellungsdatei hat keinen Namen.</translation>
    </message>
    <message>
        <source>File Error</source>
        <translation>Dateifehler</translation>
    </message>
    <message>
        <source>File read not successful.
%1</source>
        <translation>Die Datei ließ sich nicht lesen.
%1</translation>
    </message>
    <message>
        <source>no such file</source>
        <translation>nicht vorhanden</translation>
    </message>
    <message>
        <source>cannot be read as a settings file</source>
        <translation>nicht als Einstellungsdatei lesbar</translation>
    </message>
    <message>
        <source>Chirrava settings (*.ini)</source>
        <extracomment>Keep &quot;(*.ini)&quot;: the file dialog reads the files it lists from it.</extracomment>
        <translation>Chirrava-Einstellungen (*.ini)</translation>
    </message>
    <message>
        <source>File write not successful.
%1</source>
        <translation>Die Datei ließ sich nicht schreiben.
%1</translation>
    </message>
</context>
<context>
    <name>SoundFile</name>
    <message>
        <source>the file is empty</source>
        <translation>die Datei ist leer</translation>
    </message>
    <message>
        <source>only %1 bytes, too few for a RIFF header</source>
        <translation>nur %1 Byte, zu wenig für einen RIFF-Kopf</translation>
    </message>
    <message>
        <source>not a RIFF file: it starts with %1</source>
        <translation>keine RIFF-Datei, sie beginnt mit %1</translation>
    </message>
    <message>
        <source>a RIFF file of form %1, not &quot;chv_&quot;</source>
        <translation>eine RIFF-Datei der Form %1, nicht &quot;chv_&quot;</translation>
    </message>
    <message>
        <source>cut short: its RIFF chunk claims %1 bytes, %2 follow</source>
        <translation>abgeschnitten: Der RIFF-Chunk gibt %1 Byte an, es folgen %2</translation>
    </message>
    <message>
        <source>no RIFF form &quot;chv_&quot; where one is searched</source>
        <translation>keine RIFF-Form &quot;chv_&quot; an der gesuchten Stelle</translation>
    </message>
    <message>
        <source>%1 at byte %2</source>
        <translation>%1 bei Byte %2</translation>
    </message>
    <message>
        <source>%1 at byte %2 claims %3 bytes, %4 follow</source>
        <translation>%1 bei Byte %2 gibt %3 Byte an, es folgen %4</translation>
    </message>
    <message>
        <source>no %1 chunk where it is searched; the form holds nothing</source>
        <translation>kein Chunk %1 an der gesuchten Stelle; die Form ist leer</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>no %1 chunk where it is searched; the form holds %2</source>
        <translation>kein Chunk %1 an der gesuchten Stelle; die Form enthält %2</translation>
    </message>
    <message>
        <source>&quot;data&quot; at byte %1, %2 bytes, lies after the RIFF form, which ends at byte %3, and is not read</source>
        <translation>&quot;data&quot; bei Byte %1, %2 Byte, liegt hinter dem Ende der RIFF-Form bei Byte %3 und wird nicht gelesen</translation>
    </message>
    <message>
        <source>%1; 1 more &quot;data&quot; chunk after it</source>
        <translation>%1; danach ein weiterer Chunk &quot;data&quot;</translation>
    </message>
    <message>
        <source>%1; %2 more &quot;data&quot; chunks after it</source>
        <translation>%1; danach %2 weitere Chunks &quot;data&quot;</translation>
    </message>
    <message>
        <source>&quot;vers&quot; runs past the end of the form</source>
        <translation>&quot;vers&quot; reicht über das Ende der Form hinaus</translation>
    </message>
    <message>
        <source>&quot;rule&quot; runs past the end of the form</source>
        <translation>&quot;rule&quot; reicht über das Ende der Form hinaus</translation>
    </message>
    <message>
        <source>&quot;fmt &quot; runs past the end of the form</source>
        <translation>&quot;fmt &quot; reicht über das Ende der Form hinaus</translation>
    </message>
    <message>
        <source>&quot;fmt &quot; at byte %1 is %2 bytes, too short to hold nChannels (a format has %3)</source>
        <translation>&quot;fmt &quot; bei Byte %1 hat %2 Byte, zu kurz für nChannels (ein Format hat %3)</translation>
    </message>
    <message>
        <source>&quot;fmt &quot; at byte %1, %2 bytes: nChannels is %3; a sound has 1 or 2</source>
        <translation>&quot;fmt &quot; bei Byte %1, %2 Byte: nChannels ist %3; ein Geräusch hat 1 oder 2</translation>
    </message>
    <message>
        <source>&quot;data&quot; at byte %1 is empty</source>
        <translation>&quot;data&quot; bei Byte %1 ist leer</translation>
    </message>
    <message>
        <source>&quot;data&quot; runs past the end of the form</source>
        <translation>&quot;data&quot; reicht über das Ende der Form hinaus</translation>
    </message>
    <message>
        <source>%1 at byte %2 comes before &quot;fmt &quot; and is not read</source>
        <translation>%1 bei Byte %2 steht vor &quot;fmt &quot; und wird nicht gelesen</translation>
    </message>
    <message>
        <source>fmt_ chunk is %1 bytes; it needs at least %2</source>
        <translation>fmt_-Chunk hat %1 Byte; nötig sind mindestens %2</translation>
    </message>
    <message>
        <source>Unrecognized fmt_: nChannels %1 (1 or 2)</source>
        <translation>Unbekanntes fmt_: nChannels %1 (1 oder 2)</translation>
    </message>
    <message>
        <source>Unrecognized fmt_: wBitsPerSample %1 (8 or 16)</source>
        <translation>Unbekanntes fmt_: wBitsPerSample %1 (8 oder 16)</translation>
    </message>
    <message>
        <source>Unrecognized fmt_: nSamplesPerSec %1 (%2 to %3)</source>
        <translation>Unbekanntes fmt_: nSamplesPerSec %1 (%2 bis %3)</translation>
    </message>
    <message>
        <source>the rule chunk holds no rule</source>
        <translation>der rule-Chunk enthält keine Regel</translation>
    </message>
    <message>
        <source>the file has %1 rules; at most %2 fit</source>
        <translation>die Datei hat %1 Regeln; höchstens %2 sind möglich</translation>
    </message>
    <message>
        <source>sample %1 is %2 bytes; at most %3 fit</source>
        <translation>Sample %1 hat %2 Byte; höchstens %3 sind möglich</translation>
    </message>
    <message>
        <source>sample %1 is %2 bytes; it needs more than one frame (%3 bytes)</source>
        <translation>Sample %1 hat %2 Byte; nötig ist mehr als ein Frame (%3 Byte)</translation>
    </message>
    <message>
        <source>rule %1: %2 %3 is not a rule (0 to %4)</source>
        <translation>Regel %1: %2 %3 ist keine Regel (0 bis %4)</translation>
    </message>
    <message>
        <source>rule %1: sampleNo %2 but the file has no sample</source>
        <translation>Regel %1: sampleNo %2, aber die Datei hat kein Sample</translation>
    </message>
    <message>
        <source>rule %1: sampleNo %2 is not a sample (0 to %3)</source>
        <translation>Regel %1: sampleNo %2 ist kein Sample (0 bis %3)</translation>
    </message>
    <message>
        <source>rule %1: excerpts need 8-bit samples</source>
        <translation>Regel %1: Ausschnitte brauchen 8-Bit-Samples</translation>
    </message>
    <message>
        <source>rule %1: an excerpt needs a sample of at least %2 bytes; sample %3 has %4</source>
        <translation>Regel %1: Ein Ausschnitt braucht ein Sample von mindestens %2 Byte; Sample %3 hat %4</translation>
    </message>
    <message>
        <source>rule %1: grains need 8-bit samples</source>
        <translation>Regel %1: Grains brauchen 8-Bit-Samples</translation>
    </message>
    <message>
        <source>rule %1: grains need a sample of at least %2 bytes; sample %3 has %4</source>
        <translation>Regel %1: Grains brauchen ein Sample von mindestens %2 Byte; Sample %3 hat %4</translation>
    </message>
    <message>
        <source>rule %1: grainLen %2 is outside 1 to %3</source>
        <translation>Regel %1: grainLen %2 liegt nicht zwischen 1 und %3</translation>
    </message>
    <message>
        <source>%1 at byte %2, %3 bytes</source>
        <translation>%1 bei Byte %2, %3 Byte</translation>
    </message>
    <message>
        <source>%1; no &quot;data&quot; chunk follows &quot;fmt &quot;</source>
        <translation>%1; auf &quot;fmt &quot; folgt kein Chunk &quot;data&quot;</translation>
    </message>
    <message>
        <source>%1; 1 &quot;data&quot; chunk follows &quot;fmt &quot;</source>
        <translation>%1; auf &quot;fmt &quot; folgt ein Chunk &quot;data&quot;</translation>
    </message>
    <message>
        <source>%1; %2 &quot;data&quot; chunks follow &quot;fmt &quot;</source>
        <translation>%1; auf &quot;fmt &quot; folgen %2 Chunks &quot;data&quot;</translation>
    </message>
</context>
<context>
    <name>Timer</name>
    <message>
        <source>Windows timer error.</source>
        <translation>Fehler beim Fenster-Timer.</translation>
    </message>
    <message>
        <source>SpinTimer</source>
        <translation>SpinTimer</translation>
    </message>
    <message>
        <source>EvTimer</source>
        <translation>EvTimer</translation>
    </message>
</context>
<context>
    <name>Tray</name>
    <message>
        <source>Chirrava: no sound loaded</source>
        <translation>Chirrava: kein Geräusch geladen</translation>
    </message>
    <message>
        <source>Chirrava: %1 (playing)</source>
        <translation>Chirrava: %1 (läuft)</translation>
    </message>
    <message>
        <source>Chirrava: %1 (stopped)</source>
        <translation>Chirrava: %1 (gestoppt)</translation>
    </message>
    <message>
        <source>%1
%2</source>
        <translation>%1
%2</translation>
    </message>
</context>
<context>
    <name>chv::AboutDlg</name>
    <message>
        <source>About Chirrava</source>
        <translation>Über Chirrava</translation>
    </message>
    <message>
        <source>Copyright</source>
        <translation>Copyright</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
</context>
<context>
    <name>chv::HelpViewer</name>
    <message>
        <source>Chirrava Help</source>
        <translation>Chirrava-Hilfe</translation>
    </message>
</context>
<context>
    <name>chv::ImportRun</name>
    <message>
        <source>%1 could not be started: %2</source>
        <translation>%1 ließ sich nicht starten: %2</translation>
    </message>
    <message>
        <source>the import ended abnormally</source>
        <translation>der Import endete unerwartet</translation>
    </message>
    <message>
        <source>the import failed (status %1)</source>
        <translation>der Import schlug fehl (Status %1)</translation>
    </message>
</context>
<context>
    <name>chv::LayersWindow</name>
    <message>
        <source>Sound Layers</source>
        <translation>Geräuschebenen</translation>
    </message>
    <message>
        <source>S&amp;ound</source>
        <translation>&amp;Geräusch</translation>
    </message>
    <message>
        <source>&amp;Volume</source>
        <translation>&amp;Lautstärke</translation>
    </message>
    <message>
        <source>Layer &amp;%1</source>
        <translation>Ebene &amp;%1</translation>
    </message>
    <message>
        <source>Plays this layer under the main sound, with one Play for both.</source>
        <translation>Spielt diese Ebene unter dem Hauptgeräusch, mit einem „Ein“ für beide.</translation>
    </message>
    <message>
        <source>Layer %1 sound</source>
        <translation>Geräusch der Ebene %1</translation>
    </message>
    <message>
        <source>Layer %1 volume</source>
        <translation>Lautstärke der Ebene %1</translation>
    </message>
    <message>
        <source>0 at the left, 100 at the right.</source>
        <translation>0 ganz links, 100 ganz rechts.</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>%1 (not found)</source>
        <translation>%1 (nicht gefunden)</translation>
    </message>
    <message>
        <source>Not found: %1</source>
        <translation>Nicht gefunden: %1</translation>
    </message>
    <message>
        <source>The sound this layer plays.</source>
        <translation>Das Geräusch, das diese Ebene spielt.</translation>
    </message>
</context>
<context>
    <name>chv::NewSoundCommand</name>
    <message>
        <source>Choose a Recording</source>
        <translation>Aufnahme auswählen</translation>
    </message>
    <message>
        <source>Recordings (*.wav *.flac *.ogg *.oga *.opus *.mp3);;All files (*)</source>
        <translation>Aufnahmen (*.wav *.flac *.ogg *.oga *.opus *.mp3);;Alle Dateien (*)</translation>
    </message>
</context>
<context>
    <name>chv::NewSoundDialog</name>
    <message>
        <source>reading</source>
        <translation>Einlesen</translation>
    </message>
    <message>
        <source>measuring</source>
        <translation>Messen</translation>
    </message>
    <message>
        <source>measured</source>
        <translation>Messung fertig</translation>
    </message>
    <message>
        <source>building</source>
        <translation>Aufbauen</translation>
    </message>
    <message>
        <source>making it as loud as the others</source>
        <translation>Lautstärke an die anderen angleichen</translation>
    </message>
    <message>
        <source>done</source>
        <translation>fertig</translation>
    </message>
    <message>
        <source>C&amp;hoose...</source>
        <translation>Aus&amp;wählen...</translation>
    </message>
    <message>
        <source>Chooses another recording.</source>
        <translation>Wählt eine andere Aufnahme.</translation>
    </message>
    <message>
        <source>Recording:</source>
        <translation>Aufnahme:</translation>
    </message>
    <message>
        <source>&amp;Texture</source>
        <translation>&amp;Textur</translation>
    </message>
    <message>
        <source>Steady, without pauses: rain, a stream, wind, a fan.</source>
        <translation>Gleichmäßig, ohne Pausen: Regen, ein Bach, Wind, ein Ventilator.</translation>
    </message>
    <message>
        <source>&amp;Events</source>
        <translation>&amp;Ereignisse</translation>
    </message>
    <message>
        <source>Calls with quieter gaps between them: birds, frogs, a clock.</source>
        <translation>Rufe mit leiseren Lücken dazwischen: Vögel, Frösche, eine Uhr.</translation>
    </message>
    <message>
        <source>Kind:</source>
        <translation>Art:</translation>
    </message>
    <message>
        <source>Building the sound</source>
        <translation>Geräusch wird erstellt</translation>
    </message>
    <message>
        <source>Stop &amp;Building</source>
        <translation>Erstellen a&amp;bbrechen</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>&amp;Play</source>
        <translation>&amp;Abspielen</translation>
    </message>
    <message>
        <source>Plays the new sound.</source>
        <translation>Spielt das neue Geräusch ab.</translation>
    </message>
    <message>
        <source>St&amp;op</source>
        <translation>St&amp;oppen</translation>
    </message>
    <message>
        <source>Stops playing the new sound.</source>
        <translation>Stoppt das neue Geräusch.</translation>
    </message>
    <message>
        <source>Playing it stops the main sound.</source>
        <translation>Abspielen stoppt das Hauptgeräusch.</translation>
    </message>
    <message>
        <source>Listen:</source>
        <translation>Anhören:</translation>
    </message>
    <message>
        <source>The sound&apos;s name in the list: at most 39 characters, no / or \.</source>
        <translation>Der Name des Geräuschs in der Liste: höchstens 39 Zeichen, kein / oder \.</translation>
    </message>
    <message>
        <source>&amp;Name:</source>
        <translation>&amp;Name:</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>Saves the sound in your sound folder and chooses it in the sound list.</source>
        <translation>Speichert das Geräusch in Ihrem Geräuscheordner und wählt es in der Geräuschliste aus.</translation>
    </message>
    <message>
        <source>Playing stopped: the main sound started.</source>
        <translation>Abspielen beendet: Das Hauptgeräusch hat begonnen.</translation>
    </message>
    <message>
        <source>Building the sound: %1...</source>
        <translation>Geräusch wird erstellt: %1...</translation>
    </message>
    <message>
        <source>Taken for events: %1.</source>
        <translation>Als Ereignisse erkannt: %1.</translation>
    </message>
    <message>
        <source>Taken for a texture: %1.</source>
        <translation>Als Textur erkannt: %1.</translation>
    </message>
    <message>
        <source>Built as events: %1 calls at %2 Hz, about %3 a minute.</source>
        <translation>Als Ereignisse erstellt: %1 Rufe mit %2 Hz, etwa %3 pro Minute.</translation>
    </message>
    <message>
        <source>Built as a texture: %1 stretches at %2 Hz.</source>
        <translation>Als Textur erstellt: %1 Abschnitte mit %2 Hz.</translation>
    </message>
    <message>
        <source>New Sound from Recording</source>
        <translation>Neues Geräusch aus Aufnahme</translation>
    </message>
    <message>
        <source>Making a sound needs chvtool, which is not installed beside Chirrava (%1). In Debian it is the package chvtool.</source>
        <translation>Zum Erstellen eines Geräuschs wird chvtool benötigt, das nicht neben Chirrava installiert ist (%1). In Debian ist es das Paket chvtool.</translation>
    </message>
    <message>
        <source>Building the sound...</source>
        <translation>Geräusch wird erstellt...</translation>
    </message>
    <message>
        <source>The sound could not be read back: %1</source>
        <translation>Das Geräusch ließ sich nicht zurücklesen: %1</translation>
    </message>
    <message>
        <source>The sound made cannot be played: %1 (%2)</source>
        <translation>Das erstellte Geräusch lässt sich nicht abspielen: %1 (%2)</translation>
    </message>
    <message>
        <source>Built.</source>
        <translation>Erstellt.</translation>
    </message>
    <message>
        <source>The sound could not be made. %1</source>
        <translation>Das Geräusch ließ sich nicht erstellen. %1</translation>
    </message>
    <message>
        <source>Building was stopped. Choose a kind or another recording to build it again.</source>
        <translation>Das Erstellen wurde abgebrochen. Wählen Sie eine Art oder eine andere Aufnahme, um es neu zu erstellen.</translation>
    </message>
    <message>
        <source>The main sound was stopped so that you can listen.</source>
        <translation>Das Hauptgeräusch wurde gestoppt, damit Sie zuhören können.</translation>
    </message>
    <message>
        <source>There is no folder for your sounds (HOME is not set): the sound was not saved.</source>
        <translation>Es gibt keinen Ordner für Ihre Geräusche (HOME ist nicht gesetzt): Das Geräusch wurde nicht gespeichert.</translation>
    </message>
    <message>
        <source>Your sounds already have one named %1.
Replace it with the new sound?</source>
        <translation>Unter Ihren Geräuschen gibt es bereits eines namens %1.
Soll es durch das neue Geräusch ersetzt werden?</translation>
    </message>
    <message>
        <source>&amp;Replace</source>
        <translation>&amp;Ersetzen</translation>
    </message>
    <message>
        <source>Chirrava has a sound named %1 (in %2).
Yours will be listed and played instead of it.</source>
        <translation>Chirrava hat selbst ein Geräusch namens %1 (in %2).
Ihres wird stattdessen aufgeführt und abgespielt.</translation>
    </message>
    <message>
        <source>A sound named %1 in %2 comes before your own sounds: yours would never be played.
Choose another name.</source>
        <translation>Ein Geräusch namens %1 in %2 kommt vor Ihren eigenen Geräuschen: Ihres würde nie abgespielt.
Wählen Sie einen anderen Namen.</translation>
    </message>
    <message>
        <source>The sound was not saved.
%1</source>
        <translation>Das Geräusch wurde nicht gespeichert.
%1</translation>
    </message>
    <message>
        <source>“%1”</source>
        <comment>a sound&apos;s name quoted in a sentence</comment>
        <translation>„%1“</translation>
    </message>
</context>
<context>
    <name>chv::OptionsSheet</name>
    <message>
        <source>Options</source>
        <translation>Einstellungen</translation>
    </message>
</context>
<context>
    <name>chv::SDIDecFrame</name>
    <message>
        <source>Tmr</source>
        <comment>the timer indicator: three characters</comment>
        <translation>Tmr</translation>
    </message>
    <message>
        <source>Timer on</source>
        <translation>Timer ein</translation>
    </message>
    <message>
        <source>Timer off</source>
        <translation>Timer aus</translation>
    </message>
    <message>
        <source>Shows %1 while the play-time timer is on; Ctrl+T turns it on and off.</source>
        <translation>Zeigt %1, solange der Timer eingeschaltet ist; Strg+T schaltet ihn ein und aus.</translation>
    </message>
    <message>
        <source>Toggle Play</source>
        <translation>Wiedergabe ein/aus</translation>
    </message>
    <message>
        <source>The timer is on, with nothing to stop or start.</source>
        <translation>Der Timer ist eingeschaltet, hat aber nichts zu stoppen oder zu starten.</translation>
    </message>
    <message>
        <source>The timer stops the sound at %1.</source>
        <translation>Der Timer stoppt das Geräusch um %1.</translation>
    </message>
    <message>
        <source>The timer starts the sound at %1.</source>
        <translation>Der Timer startet das Geräusch um %1.</translation>
    </message>
</context>
<context>
    <name>chv::SettingsFileDialogs</name>
    <message>
        <source>Open Settings</source>
        <translation>Einstellungen öffnen</translation>
    </message>
    <message>
        <source>Save Settings As</source>
        <translation>Einstellungen speichern unter</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 ist bereits vorhanden.
Möchten Sie die Datei ersetzen?</translation>
    </message>
</context>
<context>
    <name>chv::SingleInstance</name>
    <message>
        <source>%1 cannot be made: %2.</source>
        <translation>%1 lässt sich nicht anlegen: %2.</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2.</source>
        <translation>%1 lässt sich nicht lesen: %2.</translation>
    </message>
    <message>
        <source>%1 is a symbolic link, not a folder.</source>
        <translation>%1 ist eine symbolische Verknüpfung, kein Ordner.</translation>
    </message>
    <message>
        <source>%1 is not a folder.</source>
        <translation>%1 ist kein Ordner.</translation>
    </message>
    <message>
        <source>%1 belongs to another user (uid %2).</source>
        <translation>%1 gehört einem anderen Benutzer (UID %2).</translation>
    </message>
    <message>
        <source>%1 can be opened by other users (mode %2).</source>
        <translation>%1 kann von anderen Benutzern geöffnet werden (Modus %2).</translation>
    </message>
    <message>
        <source>Chirrava cannot make sure that only one copy of it runs.
%1
Set XDG_RUNTIME_DIR or TMPDIR to a folder that only you can open, or have that one removed.</source>
        <translation>Chirrava kann nicht sicherstellen, dass nur eine Instanz läuft.
%1
Setzen Sie XDG_RUNTIME_DIR oder TMPDIR auf einen Ordner, den nur Sie öffnen können, oder lassen Sie diesen entfernen.</translation>
    </message>
    <message>
        <source>Chirrava cannot start</source>
        <translation>Chirrava kann nicht starten</translation>
    </message>
</context>
<context>
    <name>chv::SoundAdding</name>
    <message>
        <source>&amp;Replace</source>
        <translation>&amp;Ersetzen</translation>
    </message>
    <message>
        <source>&amp;Keep Both</source>
        <translation>&amp;Beide behalten</translation>
    </message>
    <message>
        <source>%1
Nothing was added to your sounds.</source>
        <translation>%1
Zu Ihren Geräuschen wurde nichts hinzugefügt.</translation>
    </message>
    <message>
        <source>not a folder</source>
        <translation>kein Ordner</translation>
    </message>
    <message>
        <source>There is no folder for your sounds (HOME is not set).</source>
        <translation>Es gibt keinen Ordner für Ihre Geräusche (HOME ist nicht gesetzt).</translation>
    </message>
    <message>
        <source>a sound&apos;s file is named NAME.chv, without &quot;..&quot; or control characters</source>
        <translation>die Datei eines Geräuschs heißt NAME.chv, ohne „..“ und ohne Steuerzeichen</translation>
    </message>
    <message>
        <source>A sound named &quot;%1&quot; is already in %2.</source>
        <translation>Ein Geräusch namens „%1“ ist bereits in %2 vorhanden.</translation>
    </message>
    <message>
        <source>That folder is looked in first, so the one in %1 cannot take its place. Keep both, the new one as &quot;%2&quot;?</source>
        <translation>Dieser Ordner wird zuerst durchsucht, daher kann das Geräusch aus %1 nicht an seine Stelle treten. Beide behalten, das neue als „%2“?</translation>
    </message>
    <message>
        <source>Replace it with the one in %1, or keep both, the new one as &quot;%2&quot;?</source>
        <translation>Soll es durch das Geräusch aus %1 ersetzt werden, oder sollen beide behalten werden, das neue als „%2“?</translation>
    </message>
    <message>
        <source>Use the one in %1 instead of it (which stays where it is), or keep both, the new one as &quot;%2&quot;?</source>
        <translation>Soll stattdessen das Geräusch aus %1 verwendet werden (das vorhandene bleibt, wo es ist), oder sollen beide behalten werden, das neue als „%2“?</translation>
    </message>
    <message>
        <source>The sound could not be added to your sounds.
%1</source>
        <translation>Das Geräusch konnte nicht zu Ihren Geräuschen hinzugefügt werden.
%1</translation>
    </message>
</context>
<context>
    <name>chv::SoundListModel</name>
    <message>
        <source>%1 (unusable)</source>
        <comment>a sound in the list that cannot be played</comment>
        <translation>%1 (unbrauchbar)</translation>
    </message>
    <message>
        <source>%1 (gone)</source>
        <comment>a chosen sound that has left the sound folders</comment>
        <translation>%1 (entfernt)</translation>
    </message>
    <message>
        <source>No longer in the sound folders: it plays on until another sound is chosen.</source>
        <translation>Nicht mehr in den Geräuscheordnern: Es spielt weiter, bis ein anderes Geräusch gewählt wird.</translation>
    </message>
</context>
<context>
    <name>chv::TAppDialog</name>
    <message>
        <source>Play</source>
        <translation>Ein</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Plays the selected sound. Down while the sound plays.</source>
        <translation>Spielt das gewählte Geräusch ab. Gedrückt, solange das Geräusch läuft.</translation>
    </message>
    <message>
        <source>Stops the sound. Down while the sound is stopped.</source>
        <translation>Stoppt das Geräusch. Gedrückt, solange das Geräusch gestoppt ist.</translation>
    </message>
    <message>
        <source>S&amp;ound</source>
        <translation>&amp;Geräusch</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>Geräusch</translation>
    </message>
    <message>
        <source>The sound that Play plays.</source>
        <translation>Das Geräusch, das „Ein“ startet.</translation>
    </message>
    <message>
        <source>&amp;Volume</source>
        <translation>&amp;Lautst.</translation>
    </message>
    <message>
        <source>&amp;Tempo</source>
        <translation>&amp;Tempo</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Lautstärke</translation>
    </message>
    <message>
        <source>0 at the bottom, 100 at the top.</source>
        <translation>0 ganz unten, 100 ganz oben.</translation>
    </message>
    <message>
        <source>Tempo</source>
        <translation>Tempo</translation>
    </message>
    <message>
        <source>0 at the bottom, 100 at the top: shorter pauses and more boost higher up.</source>
        <translation>0 ganz unten, 100 ganz oben: Je höher, desto kürzere Pausen und mehr Verstärkung.</translation>
    </message>
</context>
<context>
    <name>chv::THotLink</name>
    <message>
        <source>Opens the address in the web browser.</source>
        <translation>Öffnet die Adresse im Webbrowser.</translation>
    </message>
</context>
<context>
    <name>chv::TSetApp</name>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>&amp;Play at start-up</source>
        <translation>Beim Start &amp;abspielen</translation>
    </message>
    <message>
        <source>&amp;Minimize at start-up</source>
        <translation>Beim Start &amp;minimieren</translation>
    </message>
    <message>
        <source>Taskbar &amp;Tray icon</source>
        <translation>Symbol im &amp;Infobereich</translation>
    </message>
    <message>
        <source>&amp;Always on top</source>
        <translation>Immer im &amp;Vordergrund</translation>
    </message>
    <message>
        <source>&amp;Start with the desktop</source>
        <translation>Mit dem &amp;Desktop starten</translation>
    </message>
    <message>
        <source>&amp;Fade out when the timer stops</source>
        <translation>Aus&amp;blenden, wenn der Timer stoppt</translation>
    </message>
</context>
<context>
    <name>chv::TSetSaver</name>
    <message>
        <source>When scre&amp;en saver starts</source>
        <translation>Wenn der Bildschirmschoner &amp;startet</translation>
    </message>
    <message>
        <source>&amp;Start sound</source>
        <translation>Geräusch st&amp;arten</translation>
    </message>
    <message>
        <source>S&amp;top sound</source>
        <translation>Geräusch st&amp;oppen</translation>
    </message>
    <message>
        <source>&amp;No action</source>
        <translation>&amp;Nichts tun</translation>
    </message>
    <message>
        <source>When scree&amp;n saver stops</source>
        <translation>Wenn der Bildschirmschoner &amp;endet</translation>
    </message>
    <message>
        <source>Star&amp;t sound</source>
        <translation>Geräusch sta&amp;rten</translation>
    </message>
    <message>
        <source>Sto&amp;p sound</source>
        <translation>Geräusch sto&amp;ppen</translation>
    </message>
    <message>
        <source>N&amp;o action</source>
        <translation>Nichts t&amp;un</translation>
    </message>
    <message>
        <source>Screen Saver</source>
        <translation>Bildschirmschoner</translation>
    </message>
</context>
<context>
    <name>chv::TSetTimer</name>
    <message>
        <source>&amp;minutes</source>
        <translation>&amp;Minuten</translation>
    </message>
    <message>
        <source>average &amp;play minutes</source>
        <translation>&amp;Spielminuten im Mittel</translation>
    </message>
    <message>
        <source>average &amp;sleep minutes</source>
        <translation>&amp;Ruheminuten im Mittel</translation>
    </message>
    <message>
        <source>st&amp;art time (HH:MM)</source>
        <translation>St&amp;artzeit (HH:MM)</translation>
    </message>
    <message>
        <source>st&amp;op time</source>
        <translation>St&amp;oppzeit</translation>
    </message>
    <message>
        <source>Timer</source>
        <translation>Timer</translation>
    </message>
    <message>
        <source>Fixed Play &amp;Length</source>
        <translation>Feste Spiel&amp;dauer</translation>
    </message>
    <message>
        <source>&amp;Random Play</source>
        <translation>&amp;Zufällig spielen</translation>
    </message>
    <message>
        <source>Fixed Play &amp;Time</source>
        <translation>Feste &amp;Uhrzeit</translation>
    </message>
    <message>
        <source>&amp;Enable Timer</source>
        <translation>Timer &amp;einschalten</translation>
    </message>
</context>
<context>
    <name>chv::TrayIcon</name>
    <message>
        <source>&amp;Open</source>
        <translation>Ö&amp;ffnen</translation>
    </message>
    <message>
        <source>&amp;Toggle sound</source>
        <translation>&amp;Wiedergabe ein/aus</translation>
    </message>
    <message>
        <source>&amp;About Chirrava...</source>
        <translation>&amp;Über Chirrava...</translation>
    </message>
    <message>
        <source>E&amp;xit Chirrava</source>
        <translation>Chirrava &amp;beenden</translation>
    </message>
    <message>
        <source>Chirrava is still running</source>
        <translation>Chirrava läuft weiter</translation>
    </message>
    <message>
        <source>Its icon here opens the window again; &quot;Exit Chirrava&quot; in its menu ends the program.</source>
        <translation>Ein Klick auf das Symbol hier öffnet das Fenster wieder; „Chirrava beenden“ in seinem Menü beendet das Programm.</translation>
    </message>
    <message>
        <source>This desktop has no tray.</source>
        <translation>Diese Arbeitsumgebung hat keinen Infobereich.</translation>
    </message>
</context>
</TS>
