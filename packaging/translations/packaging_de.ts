<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
  <context>
    <name>Launcher</name>
    <message>
      <source>Chirrava</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Ambient Sound Player</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Play an endless, ever-changing ambient sound: crickets, rain, a stream</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>crickets;rain;stream;ambient;nature;sleep;relax;noise;</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Play/Stop</source>
      <translation type="unfinished" />
    </message>
  </context>
  <context>
    <name>Metainfo</name>
    <message>
      <source>Chirrava</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Play an endless, ever-changing ambient sound</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Chirrava plays an ambient sound — crickets on a summer night, rain, a stream, a fire — for as long as you want. A sound is not a recording played in a loop: it is a handful of short samples and a table of rules that the player chains at random, so it never stops and never repeats.</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Ten sounds of its own, and a tool to make more from recipes and WAV files</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>A timer that plays for a while and stops, or plays and rests at random</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Starts or stops the sound when the screen saver comes on</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Controlled from the tray and from the media keys</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>The sound list, Play and Stop, and the Volume and Tempo sliders</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>The timer: a fixed play length, random play and rest periods, a start and a stop time</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>What the sound does when the screen saver starts or stops</source>
      <translation type="unfinished" />
    </message>
  </context>
</TS>
