<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
  <context>
    <name>Launcher</name>
    <message>
      <source>Chirrava</source>
      <translation>Chirrava</translation>
    </message>
    <message>
      <source>Ambient Sound Player</source>
      <translation>Player für Umgebungsgeräusche</translation>
    </message>
    <message>
      <source>Play an endless, ever-changing ambient sound: crickets, rain, a stream</source>
      <translation>Endlose, sich stets wandelnde Umgebungsgeräusche abspielen: Grillen, Regen, ein Bach</translation>
    </message>
    <message>
      <source>crickets;rain;stream;ambient;nature;sleep;relax;noise;</source>
      <translation>Grillen;Regen;Bach;Umgebungsgeräusche;Naturgeräusche;Natur;Schlafen;Einschlafen;Entspannung;Rauschen;Ambient;</translation>
    </message>
    <message>
      <source>Play/Stop</source>
      <translation>Wiedergabe ein/aus</translation>
    </message>
  </context>
  <context>
    <name>Metainfo</name>
    <message>
      <source>Chirrava</source>
      <translation>Chirrava</translation>
    </message>
    <message>
      <source>Play an endless, ever-changing ambient sound</source>
      <translation>Endlose, sich stets wandelnde Umgebungsgeräusche abspielen</translation>
    </message>
    <message>
      <source>Chirrava plays an ambient sound — crickets on a summer night, rain, a stream, a fire — for as long as you want. A sound is not a recording played in a loop: it is a handful of short samples and a table of rules that the player chains at random, so it never stops and never repeats.</source>
      <translation>Chirrava spielt ein Umgebungsgeräusch – Grillen in einer Sommernacht, Regen, einen Bach, ein Feuer – so lange, wie Sie möchten. Ein Geräusch ist keine Aufnahme in Endlosschleife, sondern eine Handvoll kurzer Samples und eine Tabelle mit Regeln, die der Player zufällig aneinanderreiht: So hört es nie auf und wiederholt sich nie.</translation>
    </message>
    <message>
      <source>Ten sounds of its own, and a tool to make more from recipes and WAV files</source>
      <translation>Zehn eigene Geräusche und ein Werkzeug, das aus Rezepten und WAV-Dateien weitere erstellt</translation>
    </message>
    <message>
      <source>A timer that plays for a while and stops, or plays and rests at random</source>
      <translation>Ein Timer, der eine Weile spielt und dann stoppt oder in zufälligem Wechsel spielt und ruht</translation>
    </message>
    <message>
      <source>Starts or stops the sound when the screen saver comes on</source>
      <translation>Startet oder stoppt das Geräusch, wenn der Bildschirmschoner anspringt</translation>
    </message>
    <message>
      <source>Controlled from the tray and from the media keys</source>
      <translation>Steuerbar über den Infobereich und die Medientasten</translation>
    </message>
    <message>
      <source>The sound list, Play and Stop, and the Volume and Tempo sliders</source>
      <translation>Die Geräuschliste, die Schaltflächen „Ein“ und „Aus“ sowie die Regler für Lautstärke und Tempo</translation>
    </message>
    <message>
      <source>The timer: a fixed play length, random play and rest periods, a start and a stop time</source>
      <translation>Der Timer: eine feste Spieldauer, zufällige Spiel- und Ruhezeiten, eine Start- und eine Stoppzeit</translation>
    </message>
    <message>
      <source>What the sound does when the screen saver starts or stops</source>
      <translation>Was das Geräusch tut, wenn der Bildschirmschoner startet oder endet</translation>
    </message>
  </context>
</TS>
