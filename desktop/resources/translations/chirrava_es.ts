<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>About</name>
    <message>
        <source>Copyright © 2026 the Chirrava developers.
Free software: GNU GPL 3 or later.
This program comes with NO WARRANTY.</source>
        <translation>© 2026 los desarrolladores de Chirrava.
Software libre: GNU GPL 3 o posterior.
Se distribuye SIN NINGUNA GARANTÍA.</translation>
    </message>
    <message>
        <source>Version </source>
        <translation>Versión </translation>
    </message>
</context>
<context>
    <name>Engine</name>
    <message>
        <source>can&apos;t descend riff</source>
        <translation>no se puede entrar en riff</translation>
    </message>
    <message>
        <source>Chirrava initdat</source>
        <translation>Chirrava initdat</translation>
    </message>
    <message>
        <source>can&apos;t ascend vers</source>
        <translation>no se puede salir de vers</translation>
    </message>
    <message>
        <source>bnplay</source>
        <translation>bnplay</translation>
    </message>
    <message>
        <source>can&apos;t descend rule</source>
        <translation>no se puede entrar en rule</translation>
    </message>
    <message>
        <source>can&apos;t ascend rule</source>
        <translation>no se puede salir de rule</translation>
    </message>
    <message>
        <source>can&apos;t descend fmt_</source>
        <translation>no se puede entrar en fmt_</translation>
    </message>
    <message>
        <source>can&apos;t ascend fmt_</source>
        <translation>no se puede salir de fmt_</translation>
    </message>
    <message>
        <source>Unrecognized fmt_: nChannels</source>
        <translation>fmt_ no reconocido: nChannels</translation>
    </message>
    <message>
        <source>can&apos;t read data</source>
        <translation>no se pueden leer los datos</translation>
    </message>
    <message>
        <source>can&apos;t ascend data</source>
        <translation>no se puede salir de data</translation>
    </message>
    <message>
        <source>can&apos;t alloc pause</source>
        <translation>no se puede reservar memoria para la pausa</translation>
    </message>
    <message>
        <source>initdat</source>
        <translation>initdat</translation>
    </message>
    <message>
        <source>can&apos;t alloc mix dat</source>
        <translation>no se puede reservar memoria para la mezcla</translation>
    </message>
    <message>
        <source>Can&apos;t get Wave device capabilities.
Is sound card correctly configured?</source>
        <translation>No se pueden obtener las capacidades del dispositivo de sonido.
¿Está bien configurada la tarjeta de sonido?</translation>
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
        <translation>Este sonido necesita una versión más reciente de Chirrava.</translation>
    </message>
    <message>
        <source>No sound is loaded.</source>
        <translation>No hay ningún sonido cargado.</translation>
    </message>
    <message>
        <source>Can&apos;t open wave device.
If present, may already be used by another application.</source>
        <translation>No se puede abrir el dispositivo de sonido.
Si existe, puede que otra aplicación lo esté usando.</translation>
    </message>
    <message>
        <source>Can&apos;t reset wav</source>
        <translation>No se puede reiniciar la salida wav</translation>
    </message>
    <message>
        <source>bnstop</source>
        <translation>bnstop</translation>
    </message>
    <message>
        <source>Can&apos;t close wav</source>
        <translation>No se puede cerrar la salida wav</translation>
    </message>
    <message>
        <source>Can&apos;t get wave device id.
Are your sound card drivers properly installed?</source>
        <translation>No se puede obtener el identificador del dispositivo de sonido.
¿Están bien instalados los controladores de la tarjeta de sonido?</translation>
    </message>
    <message>
        <source>volume</source>
        <translation>volume</translation>
    </message>
    <message>
        <source>The sound output has gone away, so the sound was stopped.
Press Play when the sound output is back.</source>
        <translation>La salida de sonido ha desaparecido y el sonido se ha parado.
Pulse Inicio cuando la salida de sonido vuelva a estar disponible.</translation>
    </message>
    <message>
        <source>%1
%2</source>
        <translation>%1
%2</translation>
    </message>
    <message>
        <source>can&apos;t open .chv file</source>
        <translation>no se puede abrir el archivo .chv</translation>
    </message>
    <message>
        <source>the sound has no name</source>
        <translation>el sonido no tiene nombre</translation>
    </message>
    <message>
        <source>a sound name has at most %1 characters</source>
        <translation>el nombre de un sonido tiene como máximo %1 caracteres</translation>
    </message>
    <message>
        <source>format version %1; this program plays 0 and 1</source>
        <translation>versión de formato %1; este programa reproduce la 0 y la 1</translation>
    </message>
    <message>
        <source>a limit of the format is broken</source>
        <translation>se ha superado un límite del formato</translation>
    </message>
    <message>
        <source>can&apos;t prepare pause wavhdr</source>
        <translation>no se puede preparar el wavhdr de la pausa</translation>
    </message>
    <message>
        <source>nextdat</source>
        <translation>nextdat</translation>
    </message>
    <message>
        <source>can&apos;t write pause wav data</source>
        <translation>no se pueden escribir los datos wav de la pausa</translation>
    </message>
    <message>
        <source>can&apos;t prepare wavhdr</source>
        <translation>no se puede preparar el wavhdr</translation>
    </message>
    <message>
        <source>can&apos;t write wav data</source>
        <translation>no se pueden escribir los datos wav</translation>
    </message>
</context>
<context>
    <name>Files</name>
    <message>
        <source>No home folder: neither XDG_CONFIG_HOME nor HOME is set</source>
        <translation>No hay carpeta personal: no están definidas ni XDG_CONFIG_HOME ni HOME</translation>
    </message>
    <message>
        <source>Cannot remove %1: %2</source>
        <translation>No se puede eliminar %1: %2</translation>
    </message>
    <message>
        <source>Cannot make the folder of %1: %2</source>
        <translation>No se puede crear la carpeta de %1: %2</translation>
    </message>
    <message>
        <source>Cannot write %1</source>
        <translation>No se puede escribir %1</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>no es un archivo normal</translation>
    </message>
    <message>
        <source>larger than %1 bytes</source>
        <translation>ocupa más de %1 bytes</translation>
    </message>
    <message>
        <source>not a regular file; it is not replaced</source>
        <translation>no es un archivo normal; no se reemplaza</translation>
    </message>
    <message>
        <source>no file open</source>
        <translation>no hay ningún archivo abierto</translation>
    </message>
    <message>
        <source>written, but its folder could not be synced: %1</source>
        <translation>se ha escrito, pero no se ha podido sincronizar su carpeta: %1</translation>
    </message>
    <message>
        <source>not a plain file name (no folders, no &quot;..&quot;, no control characters)</source>
        <translation>no es un nombre de archivo simple (sin carpetas, sin «..» y sin caracteres de control)</translation>
    </message>
    <message>
        <source>not found in</source>
        <translation>no se encuentra en</translation>
    </message>
    <message>
        <source>not found in %1</source>
        <translation>no se encuentra en %1</translation>
    </message>
    <message>
        <source>read-only (its mode has no write bit)</source>
        <translation>de solo lectura (sus permisos no incluyen escritura)</translation>
    </message>
    <message>
        <source>a link in a shared folder that is not another user&apos;s to follow</source>
        <translation>un enlace de otro usuario en una carpeta compartida, que no se sigue</translation>
    </message>
    <message>
        <source>no file name</source>
        <translation>sin nombre de archivo</translation>
    </message>
    <message>
        <source>it would be larger than a settings file may be</source>
        <translation>ocuparía más de lo que puede ocupar un archivo de configuración</translation>
    </message>
    <message>
        <source>another program has held its update lock for %1 s</source>
        <translation>otro programa mantiene su bloqueo de actualización desde hace %1 s</translation>
    </message>
    <message>
        <source>its update lock kept changing hands</source>
        <translation>su bloqueo de actualización no dejaba de cambiar de manos</translation>
    </message>
    <message>
        <source>no settings file can have this name, or no settings folder is known</source>
        <translation>ningún archivo de configuración puede llamarse así, o no se conoce ninguna carpeta de configuración</translation>
    </message>
    <message>
        <source>there, but it cannot be read as a settings file</source>
        <translation>existe, pero no se puede leer como archivo de configuración</translation>
    </message>
    <message>
        <source>nothing to write</source>
        <translation>no hay nada que escribir</translation>
    </message>
    <message>
        <source>the value of %1 holds what a settings file cannot keep (a line break or NUL)</source>
        <translation>el valor de %1 contiene algo que un archivo de configuración no puede guardar (un salto de línea o NUL)</translation>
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
        <translation>Abre la ayuda del programa</translation>
    </message>
    <message>
        <source>Help table of contents</source>
        <translation>Muestra el índice de la ayuda</translation>
    </message>
    <message>
        <source>Help on using online Help</source>
        <translation>Explica cómo usar la ayuda</translation>
    </message>
    <message>
        <source>About the Chirrava application</source>
        <translation>Muestra información sobre Chirrava</translation>
    </message>
    <message>
        <source>Save settings and Quit Chirrava</source>
        <translation>Guarda la configuración y sale</translation>
    </message>
    <message>
        <source>Open settings file.</source>
        <translation>Abre un archivo de configuración.</translation>
    </message>
    <message>
        <source>Save current settings now</source>
        <translation>Guarda la configuración ahora</translation>
    </message>
    <message>
        <source>Saves settings as file</source>
        <translation>Guarda en el archivo que elija</translation>
    </message>
    <message>
        <source>Enable/disable built-in timer.</source>
        <translation>Activa o desactiva el temporizador.</translation>
    </message>
    <message>
        <source>Configure program operation</source>
        <translation>Configura el programa</translation>
    </message>
    <message>
        <source>Changes the size of the window</source>
        <translation>Cambia el tamaño de la ventana</translation>
    </message>
    <message>
        <source>Moves the window to another position</source>
        <translation>Mueve la ventana a otra posición</translation>
    </message>
    <message>
        <source>Reduces the window to an icon</source>
        <translation>Reduce la ventana a un icono</translation>
    </message>
    <message>
        <source>Enlarges the window to it maximum size</source>
        <translation>Amplía la ventana a su tamaño máximo</translation>
    </message>
    <message>
        <source>Switches to next window</source>
        <translation>Pasa a la ventana siguiente</translation>
    </message>
    <message>
        <source>Closes the window</source>
        <translation>Cierra la ventana</translation>
    </message>
    <message>
        <source>Restores the window to its previous size</source>
        <translation>Devuelve la ventana a su tamaño anterior</translation>
    </message>
    <message>
        <source>Opens task list</source>
        <translation>Abre la lista de tareas</translation>
    </message>
    <message>
        <source>Play more sounds under this one</source>
        <translation>Reproduce más sonidos bajo este</translation>
    </message>
    <message>
        <source>Make a sound of a recording</source>
        <translation>Crea un sonido desde una grabación</translation>
    </message>
</context>
<context>
    <name>Menu</name>
    <message>
        <source>&amp;Open Settings...</source>
        <translation>&amp;Abrir configuración...</translation>
    </message>
    <message>
        <source>&amp;Save Settings</source>
        <translation>&amp;Guardar configuración</translation>
    </message>
    <message>
        <source>Save Settings &amp;As...</source>
        <translation>Guardar configuración &amp;como...</translation>
    </message>
    <message>
        <source>E&amp;xit	Alt+F4</source>
        <translation>&amp;Salir	Alt+F4</translation>
    </message>
    <message>
        <source>&amp;Preferences...</source>
        <translation>&amp;Preferencias...</translation>
    </message>
    <message>
        <source>Enable &amp;Timer	Ctrl+T</source>
        <translation>Activar &amp;temporizador	Ctrl+T</translation>
    </message>
    <message>
        <source>&amp;Contents</source>
        <translation>&amp;Contenido</translation>
    </message>
    <message>
        <source>&amp;Using help</source>
        <translation>&amp;Uso de la ayuda</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>&amp;Acerca de...</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Archivo</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Opciones</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>A&amp;yuda</translation>
    </message>
    <message>
        <source>Sound &amp;Layers...</source>
        <translation>&amp;Capas de sonido...</translation>
    </message>
    <message>
        <source>New Sound from &amp;Recording...</source>
        <translation>&amp;Nuevo sonido desde una grabación...</translation>
    </message>
</context>
<context>
    <name>NewSound</name>
    <message>
        <source>Give the sound a name.</source>
        <translation>Póngale un nombre al sonido.</translation>
    </message>
    <message>
        <source>A sound&apos;s name has at most %1 characters (accented and other letters beyond A to Z count as two or more).</source>
        <translation>El nombre de un sonido tiene como máximo %1 caracteres (las letras acentuadas y las demás que no están entre la A y la Z cuentan como dos o más).</translation>
    </message>
    <message>
        <source>A sound&apos;s name cannot hold / or \: it is a file&apos;s name, not a folder&apos;s.</source>
        <translation>El nombre de un sonido no puede contener / ni \: es el nombre de un archivo, no de una carpeta.</translation>
    </message>
    <message>
        <source>A sound&apos;s name cannot hold control characters.</source>
        <translation>El nombre de un sonido no puede contener caracteres de control.</translation>
    </message>
    <message>
        <source>A sound&apos;s name cannot hold two dots in a row, nor end in a dot.</source>
        <translation>El nombre de un sonido no puede contener «..» ni terminar en punto.</translation>
    </message>
    <message>
        <source>%1 calls a minute, %2 dB above the quiet between them, which fills %3% of the time</source>
        <translation>%1 llamadas por minuto, %2 dB por encima del silencio entre ellas, que ocupa el %3 % del tiempo</translation>
    </message>
    <message>
        <source>steady: its level moves within %1 dB</source>
        <translation>uniforme: su nivel varía dentro de %1 dB</translation>
    </message>
    <message>
        <source>steady: the quiet between louder moments fills %1% of the time, mostly in gaps of %2 ms</source>
        <translation>uniforme: el silencio entre los momentos más fuertes ocupa el %1 % del tiempo, sobre todo en pausas de %2 ms</translation>
    </message>
</context>
<context>
    <name>Preferences</name>
    <message>
        <source>Start with the desktop</source>
        <translation>Iniciar con el escritorio</translation>
    </message>
    <message>
        <source>%1: enter a whole number of minutes from %2 to %3.</source>
        <translation>%1: escriba un número entero de minutos entre %2 y %3.</translation>
    </message>
    <message>
        <source>%1: use only digits, &apos;:&apos;, a, p, m and blanks, at most %2 characters.</source>
        <translation>%1: use solo cifras, «:», a, p, m y espacios, %2 caracteres como máximo.</translation>
    </message>
    <message>
        <source>Fixed play length</source>
        <translation>Duración fija</translation>
    </message>
    <message>
        <source>Average play minutes</source>
        <translation>Minutos medios de sonido</translation>
    </message>
    <message>
        <source>Average sleep minutes</source>
        <translation>Minutos medios de reposo</translation>
    </message>
    <message>
        <source>Start time</source>
        <translation>Hora de inicio</translation>
    </message>
    <message>
        <source>Stop time</source>
        <translation>Hora de fin</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>The settings file has no name.</source>
        <translation>El archivo de configuración no tiene nombre.</translation>
    </message>
    <message>
        <source>File Error</source>
        <translation>Error de archivo</translation>
    </message>
    <message>
        <source>File read not successful.
%1</source>
        <translation>No se ha podido leer el archivo.
%1</translation>
    </message>
    <message>
        <source>no such file</source>
        <translation>el archivo no existe</translation>
    </message>
    <message>
        <source>cannot be read as a settings file</source>
        <translation>no se puede leer como archivo de configuración</translation>
    </message>
    <message>
        <source>Chirrava settings (*.ini)</source>
        <extracomment>Keep &quot;(*.ini)&quot;: the file dialog reads the files it lists from it.</extracomment>
        <translation>Configuración de Chirrava (*.ini)</translation>
    </message>
    <message>
        <source>File write not successful.
%1</source>
        <translation>No se ha podido escribir el archivo.
%1</translation>
    </message>
</context>
<context>
    <name>SoundFile</name>
    <message>
        <source>the file is empty</source>
        <translation>el archivo está vacío</translation>
    </message>
    <message>
        <source>only %1 bytes, too few for a RIFF header</source>
        <translation>solo %1 bytes, demasiado pocos para una cabecera RIFF</translation>
    </message>
    <message>
        <source>not a RIFF file: it starts with %1</source>
        <translation>no es un archivo RIFF: empieza por %1</translation>
    </message>
    <message>
        <source>a RIFF file of form %1, not &quot;chv_&quot;</source>
        <translation>un archivo RIFF de forma %1, no &quot;chv_&quot;</translation>
    </message>
    <message>
        <source>cut short: its RIFF chunk claims %1 bytes, %2 follow</source>
        <translation>truncado: su bloque RIFF declara %1 bytes y le siguen %2</translation>
    </message>
    <message>
        <source>no RIFF form &quot;chv_&quot; where one is searched</source>
        <translation>no hay ninguna forma RIFF &quot;chv_&quot; donde se busca</translation>
    </message>
    <message>
        <source>%1 at byte %2</source>
        <translation>%1 en el byte %2</translation>
    </message>
    <message>
        <source>%1 at byte %2 claims %3 bytes, %4 follow</source>
        <translation>%1 en el byte %2 declara %3 bytes y le siguen %4</translation>
    </message>
    <message>
        <source>no %1 chunk where it is searched; the form holds nothing</source>
        <translation>no hay ningún bloque %1 donde se busca; la forma no contiene nada</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>no %1 chunk where it is searched; the form holds %2</source>
        <translation>no hay ningún bloque %1 donde se busca; la forma contiene %2</translation>
    </message>
    <message>
        <source>&quot;data&quot; at byte %1, %2 bytes, lies after the RIFF form, which ends at byte %3, and is not read</source>
        <translation>&quot;data&quot;, en el byte %1 y de %2 bytes, está después de la forma RIFF, que termina en el byte %3, y no se lee</translation>
    </message>
    <message>
        <source>%1; 1 more &quot;data&quot; chunk after it</source>
        <translation>%1; después hay 1 bloque &quot;data&quot; más</translation>
    </message>
    <message>
        <source>%1; %2 more &quot;data&quot; chunks after it</source>
        <translation>%1; después hay %2 bloques &quot;data&quot; más</translation>
    </message>
    <message>
        <source>&quot;vers&quot; runs past the end of the form</source>
        <translation>&quot;vers&quot; sobrepasa el final de la forma</translation>
    </message>
    <message>
        <source>&quot;rule&quot; runs past the end of the form</source>
        <translation>&quot;rule&quot; sobrepasa el final de la forma</translation>
    </message>
    <message>
        <source>&quot;fmt &quot; runs past the end of the form</source>
        <translation>&quot;fmt &quot; sobrepasa el final de la forma</translation>
    </message>
    <message>
        <source>&quot;fmt &quot; at byte %1 is %2 bytes, too short to hold nChannels (a format has %3)</source>
        <translation>&quot;fmt &quot; en el byte %1 tiene %2 bytes, demasiado pocos para contener nChannels (un formato tiene %3)</translation>
    </message>
    <message>
        <source>&quot;fmt &quot; at byte %1, %2 bytes: nChannels is %3; a sound has 1 or 2</source>
        <translation>&quot;fmt &quot; en el byte %1, de %2 bytes: nChannels vale %3; un sonido tiene 1 o 2</translation>
    </message>
    <message>
        <source>&quot;data&quot; at byte %1 is empty</source>
        <translation>&quot;data&quot; en el byte %1 está vacío</translation>
    </message>
    <message>
        <source>&quot;data&quot; runs past the end of the form</source>
        <translation>&quot;data&quot; sobrepasa el final de la forma</translation>
    </message>
    <message>
        <source>%1 at byte %2 comes before &quot;fmt &quot; and is not read</source>
        <translation>%1 en el byte %2 va antes de &quot;fmt &quot; y no se lee</translation>
    </message>
    <message>
        <source>fmt_ chunk is %1 bytes; it needs at least %2</source>
        <translation>el bloque fmt_ tiene %1 bytes; necesita al menos %2</translation>
    </message>
    <message>
        <source>Unrecognized fmt_: nChannels %1 (1 or 2)</source>
        <translation>fmt_ no reconocido: nChannels %1 (1 o 2)</translation>
    </message>
    <message>
        <source>Unrecognized fmt_: wBitsPerSample %1 (8 or 16)</source>
        <translation>fmt_ no reconocido: wBitsPerSample %1 (8 o 16)</translation>
    </message>
    <message>
        <source>Unrecognized fmt_: nSamplesPerSec %1 (%2 to %3)</source>
        <translation>fmt_ no reconocido: nSamplesPerSec %1 (de %2 a %3)</translation>
    </message>
    <message>
        <source>the rule chunk holds no rule</source>
        <translation>el bloque rule no contiene ninguna regla</translation>
    </message>
    <message>
        <source>the file has %1 rules; at most %2 fit</source>
        <translation>el archivo tiene %1 reglas; caben %2 como máximo</translation>
    </message>
    <message>
        <source>sample %1 is %2 bytes; at most %3 fit</source>
        <translation>la muestra %1 tiene %2 bytes; caben %3 como máximo</translation>
    </message>
    <message>
        <source>sample %1 is %2 bytes; it needs more than one frame (%3 bytes)</source>
        <translation>la muestra %1 tiene %2 bytes; necesita más de una trama (%3 bytes)</translation>
    </message>
    <message>
        <source>rule %1: %2 %3 is not a rule (0 to %4)</source>
        <translation>regla %1: %2 %3 no es una regla (de 0 a %4)</translation>
    </message>
    <message>
        <source>rule %1: sampleNo %2 but the file has no sample</source>
        <translation>regla %1: sampleNo %2, pero el archivo no tiene muestras</translation>
    </message>
    <message>
        <source>rule %1: sampleNo %2 is not a sample (0 to %3)</source>
        <translation>regla %1: sampleNo %2 no es una muestra (de 0 a %3)</translation>
    </message>
    <message>
        <source>rule %1: excerpts need 8-bit samples</source>
        <translation>regla %1: los fragmentos necesitan muestras de 8 bits</translation>
    </message>
    <message>
        <source>rule %1: an excerpt needs a sample of at least %2 bytes; sample %3 has %4</source>
        <translation>regla %1: un fragmento necesita una muestra de al menos %2 bytes; la muestra %3 tiene %4</translation>
    </message>
    <message>
        <source>rule %1: grains need 8-bit samples</source>
        <translation>regla %1: los granos necesitan muestras de 8 bits</translation>
    </message>
    <message>
        <source>rule %1: grains need a sample of at least %2 bytes; sample %3 has %4</source>
        <translation>regla %1: los granos necesitan una muestra de al menos %2 bytes; la muestra %3 tiene %4</translation>
    </message>
    <message>
        <source>rule %1: grainLen %2 is outside 1 to %3</source>
        <translation>regla %1: grainLen %2 está fuera del intervalo de 1 a %3</translation>
    </message>
    <message>
        <source>%1 at byte %2, %3 bytes</source>
        <translation>%1 en el byte %2, de %3 bytes</translation>
    </message>
    <message>
        <source>%1; no &quot;data&quot; chunk follows &quot;fmt &quot;</source>
        <translation>%1; ningún bloque &quot;data&quot; sigue a &quot;fmt &quot;</translation>
    </message>
    <message>
        <source>%1; 1 &quot;data&quot; chunk follows &quot;fmt &quot;</source>
        <translation>%1; 1 bloque &quot;data&quot; sigue a &quot;fmt &quot;</translation>
    </message>
    <message>
        <source>%1; %2 &quot;data&quot; chunks follow &quot;fmt &quot;</source>
        <translation>%1; %2 bloques &quot;data&quot; siguen a &quot;fmt &quot;</translation>
    </message>
</context>
<context>
    <name>Timer</name>
    <message>
        <source>Windows timer error.</source>
        <translation>Error del temporizador del sistema.</translation>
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
        <translation>Chirrava: ningún sonido cargado</translation>
    </message>
    <message>
        <source>Chirrava: %1 (playing)</source>
        <translation>Chirrava: %1 (sonando)</translation>
    </message>
    <message>
        <source>Chirrava: %1 (stopped)</source>
        <translation>Chirrava: %1 (parado)</translation>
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
        <translation>Acerca de Chirrava</translation>
    </message>
    <message>
        <source>Copyright</source>
        <translation>Copyright</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;Aceptar</translation>
    </message>
</context>
<context>
    <name>chv::HelpViewer</name>
    <message>
        <source>Chirrava Help</source>
        <translation>Ayuda de Chirrava</translation>
    </message>
</context>
<context>
    <name>chv::ImportRun</name>
    <message>
        <source>%1 could not be started: %2</source>
        <translation>No se ha podido iniciar %1: %2</translation>
    </message>
    <message>
        <source>the import ended abnormally</source>
        <translation>la importación ha terminado de forma anómala</translation>
    </message>
    <message>
        <source>the import failed (status %1)</source>
        <translation>la importación ha fallado (estado %1)</translation>
    </message>
</context>
<context>
    <name>chv::LayersWindow</name>
    <message>
        <source>Sound Layers</source>
        <translation>Capas de sonido</translation>
    </message>
    <message>
        <source>S&amp;ound</source>
        <translation>So&amp;nido</translation>
    </message>
    <message>
        <source>&amp;Volume</source>
        <translation>&amp;Volumen</translation>
    </message>
    <message>
        <source>Layer &amp;%1</source>
        <translation>Capa &amp;%1</translation>
    </message>
    <message>
        <source>Plays this layer under the main sound, with one Play for both.</source>
        <translation>Reproduce esta capa bajo el sonido principal, con un solo Inicio para ambos.</translation>
    </message>
    <message>
        <source>Layer %1 sound</source>
        <translation>Sonido de la capa %1</translation>
    </message>
    <message>
        <source>Layer %1 volume</source>
        <translation>Volumen de la capa %1</translation>
    </message>
    <message>
        <source>0 at the left, 100 at the right.</source>
        <translation>0 a la izquierda, 100 a la derecha.</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Cerrar</translation>
    </message>
    <message>
        <source>%1 (not found)</source>
        <translation>%1 (no encontrado)</translation>
    </message>
    <message>
        <source>Not found: %1</source>
        <translation>No encontrado: %1</translation>
    </message>
    <message>
        <source>The sound this layer plays.</source>
        <translation>El sonido que reproduce esta capa.</translation>
    </message>
</context>
<context>
    <name>chv::NewSoundCommand</name>
    <message>
        <source>Choose a Recording</source>
        <translation>Elegir una grabación</translation>
    </message>
    <message>
        <source>Recordings (*.wav *.flac *.ogg *.oga *.opus *.mp3);;All files (*)</source>
        <translation>Grabaciones (*.wav *.flac *.ogg *.oga *.opus *.mp3);;Todos los archivos (*)</translation>
    </message>
</context>
<context>
    <name>chv::NewSoundDialog</name>
    <message>
        <source>reading</source>
        <translation>leyendo</translation>
    </message>
    <message>
        <source>measuring</source>
        <translation>midiendo</translation>
    </message>
    <message>
        <source>measured</source>
        <translation>medido</translation>
    </message>
    <message>
        <source>building</source>
        <translation>creando</translation>
    </message>
    <message>
        <source>making it as loud as the others</source>
        <translation>igualando su volumen al de los demás</translation>
    </message>
    <message>
        <source>done</source>
        <translation>terminado</translation>
    </message>
    <message>
        <source>C&amp;hoose...</source>
        <translation>&amp;Elegir...</translation>
    </message>
    <message>
        <source>Chooses another recording.</source>
        <translation>Elige otra grabación.</translation>
    </message>
    <message>
        <source>Recording:</source>
        <translation>Grabación:</translation>
    </message>
    <message>
        <source>&amp;Texture</source>
        <translation>&amp;Textura</translation>
    </message>
    <message>
        <source>Steady, without pauses: rain, a stream, wind, a fan.</source>
        <translation>Constante, sin pausas: lluvia, un arroyo, viento, un ventilador.</translation>
    </message>
    <message>
        <source>&amp;Events</source>
        <translation>E&amp;ventos</translation>
    </message>
    <message>
        <source>Calls with quieter gaps between them: birds, frogs, a clock.</source>
        <translation>Llamadas con huecos más silenciosos entre ellas: pájaros, ranas, un reloj.</translation>
    </message>
    <message>
        <source>Kind:</source>
        <translation>Tipo:</translation>
    </message>
    <message>
        <source>Building the sound</source>
        <translation>Creación del sonido</translation>
    </message>
    <message>
        <source>Stop &amp;Building</source>
        <translation>&amp;Dejar de crear</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>&amp;Play</source>
        <translation>&amp;Reproducir</translation>
    </message>
    <message>
        <source>Plays the new sound.</source>
        <translation>Reproduce el sonido nuevo.</translation>
    </message>
    <message>
        <source>St&amp;op</source>
        <translation>&amp;Parar</translation>
    </message>
    <message>
        <source>Stops playing the new sound.</source>
        <translation>Deja de reproducir el sonido nuevo.</translation>
    </message>
    <message>
        <source>Playing it stops the main sound.</source>
        <translation>Al reproducirlo se para el sonido principal.</translation>
    </message>
    <message>
        <source>Listen:</source>
        <translation>Escuchar:</translation>
    </message>
    <message>
        <source>The sound&apos;s name in the list: at most 39 characters, no / or \.</source>
        <translation>El nombre del sonido en la lista: 39 caracteres como máximo, sin / ni \.</translation>
    </message>
    <message>
        <source>&amp;Name:</source>
        <translation>&amp;Nombre:</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Guardar</translation>
    </message>
    <message>
        <source>Saves the sound in your sound folder and chooses it in the sound list.</source>
        <translation>Guarda el sonido en su carpeta de sonidos y lo elige en la lista de sonidos.</translation>
    </message>
    <message>
        <source>Playing stopped: the main sound started.</source>
        <translation>Se ha dejado de reproducir: ha empezado a sonar el sonido principal.</translation>
    </message>
    <message>
        <source>Building the sound: %1...</source>
        <translation>Creando el sonido: %1...</translation>
    </message>
    <message>
        <source>Taken for events: %1.</source>
        <translation>Interpretado como eventos: %1.</translation>
    </message>
    <message>
        <source>Taken for a texture: %1.</source>
        <translation>Interpretado como textura: %1.</translation>
    </message>
    <message>
        <source>Built as events: %1 calls at %2 Hz, about %3 a minute.</source>
        <translation>Creado como eventos: %1 llamadas a %2 Hz, unas %3 por minuto.</translation>
    </message>
    <message>
        <source>Built as a texture: %1 stretches at %2 Hz.</source>
        <translation>Creado como textura: %1 tramos a %2 Hz.</translation>
    </message>
    <message>
        <source>New Sound from Recording</source>
        <translation>Nuevo sonido desde una grabación</translation>
    </message>
    <message>
        <source>Making a sound needs chvtool, which is not installed beside Chirrava (%1). In Debian it is the package chvtool.</source>
        <translation>Para crear un sonido hace falta chvtool, que no está instalado junto a Chirrava (%1). En Debian está en el paquete chvtool.</translation>
    </message>
    <message>
        <source>Building the sound...</source>
        <translation>Creando el sonido...</translation>
    </message>
    <message>
        <source>The sound could not be read back: %1</source>
        <translation>No se ha podido volver a leer el sonido: %1</translation>
    </message>
    <message>
        <source>The sound made cannot be played: %1 (%2)</source>
        <translation>El sonido creado no se puede reproducir: %1 (%2)</translation>
    </message>
    <message>
        <source>Built.</source>
        <translation>Creado.</translation>
    </message>
    <message>
        <source>The sound could not be made. %1</source>
        <translation>No se ha podido crear el sonido. %1</translation>
    </message>
    <message>
        <source>Building was stopped. Choose a kind or another recording to build it again.</source>
        <translation>Se ha detenido la creación. Elija un tipo u otra grabación para volver a crearlo.</translation>
    </message>
    <message>
        <source>The main sound was stopped so that you can listen.</source>
        <translation>Se ha parado el sonido principal para que pueda escuchar este.</translation>
    </message>
    <message>
        <source>There is no folder for your sounds (HOME is not set): the sound was not saved.</source>
        <translation>No hay ninguna carpeta para sus sonidos (HOME no está definida): no se ha guardado el sonido.</translation>
    </message>
    <message>
        <source>Your sounds already have one named %1.
Replace it with the new sound?</source>
        <translation>Ya tiene un sonido llamado %1.
¿Quiere reemplazarlo por el nuevo?</translation>
    </message>
    <message>
        <source>&amp;Replace</source>
        <translation>&amp;Reemplazar</translation>
    </message>
    <message>
        <source>Chirrava has a sound named %1 (in %2).
Yours will be listed and played instead of it.</source>
        <translation>Chirrava trae un sonido llamado %1 (en %2).
El suyo aparecerá en la lista y se reproducirá en su lugar.</translation>
    </message>
    <message>
        <source>A sound named %1 in %2 comes before your own sounds: yours would never be played.
Choose another name.</source>
        <translation>Un sonido llamado %1 en %2 va antes que sus propios sonidos: el suyo no se reproduciría nunca.
Elija otro nombre.</translation>
    </message>
    <message>
        <source>The sound was not saved.
%1</source>
        <translation>No se ha guardado el sonido.
%1</translation>
    </message>
    <message>
        <source>“%1”</source>
        <comment>a sound&apos;s name quoted in a sentence</comment>
        <translation>«%1»</translation>
    </message>
</context>
<context>
    <name>chv::OptionsSheet</name>
    <message>
        <source>Options</source>
        <translation>Opciones</translation>
    </message>
</context>
<context>
    <name>chv::SDIDecFrame</name>
    <message>
        <source>Tmr</source>
        <comment>the timer indicator: three characters</comment>
        <translation>Tmp</translation>
    </message>
    <message>
        <source>Timer on</source>
        <translation>Temporizador activado</translation>
    </message>
    <message>
        <source>Timer off</source>
        <translation>Temporizador desactivado</translation>
    </message>
    <message>
        <source>Shows %1 while the play-time timer is on; Ctrl+T turns it on and off.</source>
        <translation>Muestra %1 mientras el temporizador está activado; Ctrl+T lo activa y lo desactiva.</translation>
    </message>
    <message>
        <source>Toggle Play</source>
        <translation>Reproducir o parar</translation>
    </message>
    <message>
        <source>The timer is on, with nothing to stop or start.</source>
        <translation>El temporizador está activado, pero no tiene nada que parar ni iniciar.</translation>
    </message>
    <message>
        <source>The timer stops the sound at %1.</source>
        <translation>El temporizador parará el sonido: %1.</translation>
    </message>
    <message>
        <source>The timer starts the sound at %1.</source>
        <translation>El temporizador iniciará el sonido: %1.</translation>
    </message>
</context>
<context>
    <name>chv::SettingsFileDialogs</name>
    <message>
        <source>Open Settings</source>
        <translation>Abrir configuración</translation>
    </message>
    <message>
        <source>Save Settings As</source>
        <translation>Guardar configuración como</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 ya existe.
¿Quiere reemplazarlo?</translation>
    </message>
</context>
<context>
    <name>chv::SingleInstance</name>
    <message>
        <source>%1 cannot be made: %2.</source>
        <translation>No se puede crear %1: %2.</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2.</source>
        <translation>No se puede leer %1: %2.</translation>
    </message>
    <message>
        <source>%1 is a symbolic link, not a folder.</source>
        <translation>%1 es un enlace simbólico, no una carpeta.</translation>
    </message>
    <message>
        <source>%1 is not a folder.</source>
        <translation>%1 no es una carpeta.</translation>
    </message>
    <message>
        <source>%1 belongs to another user (uid %2).</source>
        <translation>%1 pertenece a otro usuario (uid %2).</translation>
    </message>
    <message>
        <source>%1 can be opened by other users (mode %2).</source>
        <translation>Otros usuarios pueden abrir %1 (modo %2).</translation>
    </message>
    <message>
        <source>Chirrava cannot make sure that only one copy of it runs.
%1
Set XDG_RUNTIME_DIR or TMPDIR to a folder that only you can open, or have that one removed.</source>
        <translation>Chirrava no puede asegurarse de que solo se ejecute una copia del programa.
%1
Asigne a XDG_RUNTIME_DIR o a TMPDIR una carpeta que solo usted pueda abrir, o haga que se elimine esa carpeta.</translation>
    </message>
    <message>
        <source>Chirrava cannot start</source>
        <translation>Chirrava no puede iniciarse</translation>
    </message>
</context>
<context>
    <name>chv::SoundAdding</name>
    <message>
        <source>&amp;Replace</source>
        <translation>&amp;Reemplazar</translation>
    </message>
    <message>
        <source>&amp;Keep Both</source>
        <translation>&amp;Conservar ambos</translation>
    </message>
    <message>
        <source>%1
Nothing was added to your sounds.</source>
        <translation>%1
No se ha añadido nada a su carpeta de sonidos.</translation>
    </message>
    <message>
        <source>not a folder</source>
        <translation>no es una carpeta</translation>
    </message>
    <message>
        <source>There is no folder for your sounds (HOME is not set).</source>
        <translation>No hay ninguna carpeta para sus sonidos (HOME no está definida).</translation>
    </message>
    <message>
        <source>a sound&apos;s file is named NAME.chv, without &quot;..&quot; or control characters</source>
        <translation>el archivo de un sonido se llama NOMBRE.chv, sin «..» ni caracteres de control</translation>
    </message>
    <message>
        <source>A sound named &quot;%1&quot; is already in %2.</source>
        <translation>Ya hay un sonido llamado «%1» en %2.</translation>
    </message>
    <message>
        <source>That folder is looked in first, so the one in %1 cannot take its place. Keep both, the new one as &quot;%2&quot;?</source>
        <translation>Esa carpeta es la primera en la que se busca, así que el de %1 no puede ocupar su lugar. ¿Quiere conservar ambos, el nuevo como «%2»?</translation>
    </message>
    <message>
        <source>Replace it with the one in %1, or keep both, the new one as &quot;%2&quot;?</source>
        <translation>¿Quiere reemplazarlo por el de %1 o conservar ambos, el nuevo como «%2»?</translation>
    </message>
    <message>
        <source>Use the one in %1 instead of it (which stays where it is), or keep both, the new one as &quot;%2&quot;?</source>
        <translation>¿Quiere usar el de %1 en su lugar (el otro se queda donde está) o conservar ambos, el nuevo como «%2»?</translation>
    </message>
    <message>
        <source>The sound could not be added to your sounds.
%1</source>
        <translation>No se ha podido añadir el sonido a su carpeta de sonidos.
%1</translation>
    </message>
</context>
<context>
    <name>chv::SoundListModel</name>
    <message>
        <source>%1 (unusable)</source>
        <comment>a sound in the list that cannot be played</comment>
        <translation>%1 (inutilizable)</translation>
    </message>
    <message>
        <source>%1 (gone)</source>
        <comment>a chosen sound that has left the sound folders</comment>
        <translation>%1 (ya no está)</translation>
    </message>
    <message>
        <source>No longer in the sound folders: it plays on until another sound is chosen.</source>
        <translation>Ya no está en las carpetas de sonidos: sigue sonando hasta que se elija otro.</translation>
    </message>
</context>
<context>
    <name>chv::TAppDialog</name>
    <message>
        <source>Play</source>
        <translation>Inicio</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Parar</translation>
    </message>
    <message>
        <source>Plays the selected sound. Down while the sound plays.</source>
        <translation>Reproduce el sonido elegido. Queda pulsado mientras suena.</translation>
    </message>
    <message>
        <source>Stops the sound. Down while the sound is stopped.</source>
        <translation>Para el sonido. Queda pulsado mientras el sonido está parado.</translation>
    </message>
    <message>
        <source>S&amp;ound</source>
        <translation>So&amp;nido</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>Sonido</translation>
    </message>
    <message>
        <source>The sound that Play plays.</source>
        <translation>El sonido que suena al pulsar Inicio.</translation>
    </message>
    <message>
        <source>&amp;Volume</source>
        <translation>&amp;Volumen</translation>
    </message>
    <message>
        <source>&amp;Tempo</source>
        <translation>&amp;Tempo</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volumen</translation>
    </message>
    <message>
        <source>0 at the bottom, 100 at the top.</source>
        <translation>0 abajo, 100 arriba.</translation>
    </message>
    <message>
        <source>Tempo</source>
        <translation>Tempo</translation>
    </message>
    <message>
        <source>0 at the bottom, 100 at the top: shorter pauses and more boost higher up.</source>
        <translation>0 abajo, 100 arriba: cuanto más arriba, pausas más cortas y más refuerzo.</translation>
    </message>
</context>
<context>
    <name>chv::THotLink</name>
    <message>
        <source>Opens the address in the web browser.</source>
        <translation>Abre la dirección en el navegador web.</translation>
    </message>
</context>
<context>
    <name>chv::TSetApp</name>
    <message>
        <source>General</source>
        <translation>General</translation>
    </message>
    <message>
        <source>&amp;Play at start-up</source>
        <translation>&amp;Reproducir al iniciar</translation>
    </message>
    <message>
        <source>&amp;Minimize at start-up</source>
        <translation>&amp;Minimizar al iniciar</translation>
    </message>
    <message>
        <source>Taskbar &amp;Tray icon</source>
        <translation>Icono en la &amp;bandeja</translation>
    </message>
    <message>
        <source>&amp;Always on top</source>
        <translation>Siempre &amp;encima</translation>
    </message>
    <message>
        <source>&amp;Start with the desktop</source>
        <translation>&amp;Iniciar con el escritorio</translation>
    </message>
    <message>
        <source>&amp;Fade out when the timer stops</source>
        <translation>&amp;Atenuar cuando pare el temporizador</translation>
    </message>
</context>
<context>
    <name>chv::TSetSaver</name>
    <message>
        <source>When scre&amp;en saver starts</source>
        <translation>Al acti&amp;varse el salvapantallas</translation>
    </message>
    <message>
        <source>&amp;Start sound</source>
        <translation>&amp;Iniciar el sonido</translation>
    </message>
    <message>
        <source>S&amp;top sound</source>
        <translation>&amp;Parar el sonido</translation>
    </message>
    <message>
        <source>&amp;No action</source>
        <translation>&amp;No hacer nada</translation>
    </message>
    <message>
        <source>When scree&amp;n saver stops</source>
        <translation>Al ter&amp;minar el salvapantallas</translation>
    </message>
    <message>
        <source>Star&amp;t sound</source>
        <translation>Iniciar el s&amp;onido</translation>
    </message>
    <message>
        <source>Sto&amp;p sound</source>
        <translation>P&amp;arar el sonido</translation>
    </message>
    <message>
        <source>N&amp;o action</source>
        <translation>No &amp;hacer nada</translation>
    </message>
    <message>
        <source>Screen Saver</source>
        <translation>Salvapantallas</translation>
    </message>
</context>
<context>
    <name>chv::TSetTimer</name>
    <message>
        <source>&amp;minutes</source>
        <translation>&amp;minutos</translation>
    </message>
    <message>
        <source>average &amp;play minutes</source>
        <translation>min. medios de &amp;sonido</translation>
    </message>
    <message>
        <source>average &amp;sleep minutes</source>
        <translation>min. medios de &amp;reposo</translation>
    </message>
    <message>
        <source>st&amp;art time (HH:MM)</source>
        <translation>hora de &amp;inicio (HH:MM)</translation>
    </message>
    <message>
        <source>st&amp;op time</source>
        <translation>hora de &amp;fin</translation>
    </message>
    <message>
        <source>Timer</source>
        <translation>Temporizador</translation>
    </message>
    <message>
        <source>Fixed Play &amp;Length</source>
        <translation>&amp;Duración fija</translation>
    </message>
    <message>
        <source>&amp;Random Play</source>
        <translation>Periodos al &amp;azar</translation>
    </message>
    <message>
        <source>Fixed Play &amp;Time</source>
        <translation>&amp;Horario fijo</translation>
    </message>
    <message>
        <source>&amp;Enable Timer</source>
        <translation>Ac&amp;tivar temporizador</translation>
    </message>
</context>
<context>
    <name>chv::TrayIcon</name>
    <message>
        <source>&amp;Open</source>
        <translation>&amp;Abrir</translation>
    </message>
    <message>
        <source>&amp;Toggle sound</source>
        <translation>Reproducir o &amp;parar</translation>
    </message>
    <message>
        <source>&amp;About Chirrava...</source>
        <translation>Acerca &amp;de Chirrava...</translation>
    </message>
    <message>
        <source>E&amp;xit Chirrava</source>
        <translation>&amp;Salir de Chirrava</translation>
    </message>
    <message>
        <source>Chirrava is still running</source>
        <translation>Chirrava sigue en marcha</translation>
    </message>
    <message>
        <source>Its icon here opens the window again; &quot;Exit Chirrava&quot; in its menu ends the program.</source>
        <translation>Este icono vuelve a abrir la ventana; «Salir de Chirrava», en su menú, cierra el programa.</translation>
    </message>
    <message>
        <source>This desktop has no tray.</source>
        <translation>Este escritorio no tiene bandeja del sistema.</translation>
    </message>
</context>
</TS>
