<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
  <context>
    <name>Launcher</name>
    <message>
      <source>Chirrava</source>
      <translation>Chirrava</translation>
    </message>
    <message>
      <source>Ambient Sound Player</source>
      <translation>Lecteur de sons d’ambiance</translation>
    </message>
    <message>
      <source>Play an endless, ever-changing ambient sound: crickets, rain, a stream</source>
      <translation>Jouer un son d’ambiance sans fin et toujours changeant : grillons, pluie, ruisseau</translation>
    </message>
    <message>
      <source>crickets;rain;stream;ambient;nature;sleep;relax;noise;</source>
      <translation>grillons;pluie;ruisseau;ambiance;nature;sommeil;détente;relaxation;bruit;</translation>
    </message>
    <message>
      <source>Play/Stop</source>
      <translation>Lecture/Arrêt</translation>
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
      <translation>Jouer un son d’ambiance sans fin et toujours changeant</translation>
    </message>
    <message>
      <source>Chirrava plays an ambient sound — crickets on a summer night, rain, a stream, a fire — for as long as you want. A sound is not a recording played in a loop: it is a handful of short samples and a table of rules that the player chains at random, so it never stops and never repeats.</source>
      <translation>Chirrava joue un son d’ambiance — des grillons par une nuit d’été, la pluie, un ruisseau, un feu de bois — aussi longtemps que vous le souhaitez. Un son n’est pas un enregistrement lu en boucle : c’est une poignée d’échantillons courts et une table de règles que le lecteur enchaîne au hasard, si bien qu’il ne s’arrête jamais et ne se répète jamais.</translation>
    </message>
    <message>
      <source>Ten sounds of its own, and a tool to make more from recipes and WAV files</source>
      <translation>Dix sons maison, et un outil pour en créer d’autres à partir de recettes et de fichiers WAV</translation>
    </message>
    <message>
      <source>A timer that plays for a while and stops, or plays and rests at random</source>
      <translation>Une minuterie qui joue un moment puis s’arrête, ou qui alterne au hasard lecture et pause</translation>
    </message>
    <message>
      <source>Starts or stops the sound when the screen saver comes on</source>
      <translation>Lance ou arrête le son quand l’écran de veille se déclenche</translation>
    </message>
    <message>
      <source>Controlled from the tray and from the media keys</source>
      <translation>Se commande depuis la zone de notification et les touches multimédias</translation>
    </message>
    <message>
      <source>The sound list, Play and Stop, and the Volume and Tempo sliders</source>
      <translation>La liste des sons, les boutons Lire et Arrêt, et les curseurs Volume et Tempo</translation>
    </message>
    <message>
      <source>The timer: a fixed play length, random play and rest periods, a start and a stop time</source>
      <translation>La minuterie : une durée de lecture fixe, des périodes aléatoires de lecture et de pause, une heure de début et une heure de fin</translation>
    </message>
    <message>
      <source>What the sound does when the screen saver starts or stops</source>
      <translation>Ce que fait le son quand l’écran de veille démarre ou s’arrête</translation>
    </message>
  </context>
</TS>
