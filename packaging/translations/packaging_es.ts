<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
  <context>
    <name>Launcher</name>
    <message>
      <source>Chirrava</source>
      <translation>Chirrava</translation>
    </message>
    <message>
      <source>Ambient Sound Player</source>
      <translation>Reproductor de sonido ambiental</translation>
    </message>
    <message>
      <source>Play an endless, ever-changing ambient sound: crickets, rain, a stream</source>
      <translation>Reproduzca un sonido ambiental continuo y siempre cambiante: grillos, lluvia, un arroyo</translation>
    </message>
    <message>
      <source>crickets;rain;stream;ambient;nature;sleep;relax;noise;</source>
      <translation>grillos;lluvia;arroyo;ambiente;ambiental;naturaleza;dormir;relajarse;ruido;</translation>
    </message>
    <message>
      <source>Play/Stop</source>
      <translation>Reproducir o parar</translation>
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
      <translation>Reproduzca un sonido ambiental continuo y siempre cambiante</translation>
    </message>
    <message>
      <source>Chirrava plays an ambient sound — crickets on a summer night, rain, a stream, a fire — for as long as you want. A sound is not a recording played in a loop: it is a handful of short samples and a table of rules that the player chains at random, so it never stops and never repeats.</source>
      <translation>Chirrava reproduce un sonido ambiental —grillos en una noche de verano, lluvia, un arroyo, una hoguera— durante todo el tiempo que quiera. Un sonido no es una grabación que se repite en bucle: es un puñado de muestras cortas y una tabla de reglas que el reproductor encadena al azar, de modo que nunca se detiene y nunca se repite.</translation>
    </message>
    <message>
      <source>Ten sounds of its own, and a tool to make more from recipes and WAV files</source>
      <translation>Diez sonidos propios y una herramienta para crear más a partir de recetas y archivos WAV</translation>
    </message>
    <message>
      <source>A timer that plays for a while and stops, or plays and rests at random</source>
      <translation>Un temporizador que reproduce el sonido durante un rato y lo para, o que alterna sonido y reposo al azar</translation>
    </message>
    <message>
      <source>Starts or stops the sound when the screen saver comes on</source>
      <translation>Inicia o para el sonido cuando se activa el salvapantallas</translation>
    </message>
    <message>
      <source>Controlled from the tray and from the media keys</source>
      <translation>Se controla desde la bandeja del sistema y con las teclas multimedia</translation>
    </message>
    <message>
      <source>The sound list, Play and Stop, and the Volume and Tempo sliders</source>
      <translation>La lista de sonidos, los botones Inicio y Parar, y los controles deslizantes de Volumen y Tempo</translation>
    </message>
    <message>
      <source>The timer: a fixed play length, random play and rest periods, a start and a stop time</source>
      <translation>El temporizador: una duración fija, periodos de sonido y de reposo al azar, una hora de inicio y otra de fin</translation>
    </message>
    <message>
      <source>What the sound does when the screen saver starts or stops</source>
      <translation>Lo que hace el sonido cuando el salvapantallas se activa o termina</translation>
    </message>
  </context>
</TS>
