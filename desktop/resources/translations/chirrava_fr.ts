<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>About</name>
    <message>
        <source>Copyright © 2026 the Chirrava developers.
Free software: GNU GPL 3 or later.
This program comes with NO WARRANTY.</source>
        <translation>Copyright © 2026 les auteurs de Chirrava.
Logiciel libre&#xa0;: GNU GPL 3 ou ultérieure.
Ce programme est fourni SANS GARANTIE.</translation>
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
        <translation>impossible d’entrer dans le bloc riff</translation>
    </message>
    <message>
        <source>Chirrava initdat</source>
        <translation>Chirrava initdat</translation>
    </message>
    <message>
        <source>can&apos;t ascend vers</source>
        <translation>impossible de sortir du bloc vers</translation>
    </message>
    <message>
        <source>bnplay</source>
        <translation>bnplay</translation>
    </message>
    <message>
        <source>can&apos;t descend rule</source>
        <translation>impossible d’entrer dans le bloc rule</translation>
    </message>
    <message>
        <source>can&apos;t ascend rule</source>
        <translation>impossible de sortir du bloc rule</translation>
    </message>
    <message>
        <source>can&apos;t descend fmt_</source>
        <translation>impossible d’entrer dans le bloc fmt_</translation>
    </message>
    <message>
        <source>can&apos;t ascend fmt_</source>
        <translation>impossible de sortir du bloc fmt_</translation>
    </message>
    <message>
        <source>Unrecognized fmt_: nChannels</source>
        <translation>fmt_ non reconnu&#xa0;: nChannels</translation>
    </message>
    <message>
        <source>can&apos;t read data</source>
        <translation>impossible de lire le bloc data</translation>
    </message>
    <message>
        <source>can&apos;t ascend data</source>
        <translation>impossible de sortir du bloc data</translation>
    </message>
    <message>
        <source>can&apos;t alloc pause</source>
        <translation>impossible d’allouer la pause</translation>
    </message>
    <message>
        <source>initdat</source>
        <translation>initdat</translation>
    </message>
    <message>
        <source>can&apos;t alloc mix dat</source>
        <translation>impossible d’allouer les données de mixage</translation>
    </message>
    <message>
        <source>Can&apos;t get Wave device capabilities.
Is sound card correctly configured?</source>
        <translation>Impossible d’obtenir les capacités du périphérique audio.
La carte son est-elle correctement configurée&#x202f;?</translation>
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
        <translation>Ce son nécessite une version plus récente de Chirrava.</translation>
    </message>
    <message>
        <source>No sound is loaded.</source>
        <translation>Aucun son n’est chargé.</translation>
    </message>
    <message>
        <source>Can&apos;t open wave device.
If present, may already be used by another application.</source>
        <translation>Impossible d’ouvrir le périphérique audio.
S’il est présent, il est peut-être déjà utilisé par une autre application.</translation>
    </message>
    <message>
        <source>Can&apos;t reset wav</source>
        <translation>Impossible de réinitialiser la sortie audio</translation>
    </message>
    <message>
        <source>bnstop</source>
        <translation>bnstop</translation>
    </message>
    <message>
        <source>Can&apos;t close wav</source>
        <translation>Impossible de fermer la sortie audio</translation>
    </message>
    <message>
        <source>Can&apos;t get wave device id.
Are your sound card drivers properly installed?</source>
        <translation>Impossible d’obtenir l’identifiant du périphérique audio.
Les pilotes de votre carte son sont-ils correctement installés&#x202f;?</translation>
    </message>
    <message>
        <source>volume</source>
        <translation>volume</translation>
    </message>
    <message>
        <source>The sound output has gone away, so the sound was stopped.
Press Play when the sound output is back.</source>
        <translation>La sortie audio a disparu&#xa0;: le son a été arrêté.
Appuyez sur Lire quand la sortie audio sera de retour.</translation>
    </message>
    <message>
        <source>%1
%2</source>
        <translation>%1
%2</translation>
    </message>
    <message>
        <source>can&apos;t open .chv file</source>
        <translation>impossible d’ouvrir le fichier .chv</translation>
    </message>
    <message>
        <source>the sound has no name</source>
        <translation>le son n’a pas de nom</translation>
    </message>
    <message>
        <source>a sound name has at most %1 characters</source>
        <translation>un nom de son compte au plus %1 caractères</translation>
    </message>
    <message>
        <source>format version %1; this program plays 0 and 1</source>
        <translation>version de format %1&#x202f;; ce programme lit les versions 0 et 1</translation>
    </message>
    <message>
        <source>a limit of the format is broken</source>
        <translation>une limite du format est dépassée</translation>
    </message>
    <message>
        <source>can&apos;t prepare pause wavhdr</source>
        <translation>impossible de préparer l’en-tête wavhdr de la pause</translation>
    </message>
    <message>
        <source>nextdat</source>
        <translation>nextdat</translation>
    </message>
    <message>
        <source>can&apos;t write pause wav data</source>
        <translation>impossible d’écrire les données audio de la pause</translation>
    </message>
    <message>
        <source>can&apos;t prepare wavhdr</source>
        <translation>impossible de préparer l’en-tête wavhdr</translation>
    </message>
    <message>
        <source>can&apos;t write wav data</source>
        <translation>impossible d’écrire les données audio</translation>
    </message>
</context>
<context>
    <name>Files</name>
    <message>
        <source>No home folder: neither XDG_CONFIG_HOME nor HOME is set</source>
        <translation>Aucun dossier personnel&#xa0;: ni XDG_CONFIG_HOME ni HOME n’est défini</translation>
    </message>
    <message>
        <source>Cannot remove %1: %2</source>
        <translation>Impossible de supprimer %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>Cannot make the folder of %1: %2</source>
        <translation>Impossible de créer le dossier de %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>Cannot write %1</source>
        <translation>Impossible d’écrire %1</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>n’est pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>larger than %1 bytes</source>
        <translation>plus de %1 octets</translation>
    </message>
    <message>
        <source>not a regular file; it is not replaced</source>
        <translation>n’est pas un fichier ordinaire&#x202f;; il n’est pas remplacé</translation>
    </message>
    <message>
        <source>no file open</source>
        <translation>aucun fichier ouvert</translation>
    </message>
    <message>
        <source>written, but its folder could not be synced: %1</source>
        <translation>écrit, mais son dossier n’a pas pu être synchronisé&#xa0;: %1</translation>
    </message>
    <message>
        <source>not a plain file name (no folders, no &quot;..&quot;, no control characters)</source>
        <translation>n’est pas un simple nom de fichier (ni dossier, ni «&#xa0;..&#xa0;», ni caractère de contrôle)</translation>
    </message>
    <message>
        <source>not found in</source>
        <translation>introuvable (aucun dossier de recherche)</translation>
    </message>
    <message>
        <source>not found in %1</source>
        <translation>introuvable dans %1</translation>
    </message>
    <message>
        <source>read-only (its mode has no write bit)</source>
        <translation>en lecture seule (ses droits n’autorisent pas l’écriture)</translation>
    </message>
    <message>
        <source>a link in a shared folder that is not another user&apos;s to follow</source>
        <translation>un lien d’un autre utilisateur dans un dossier partagé, qui ne peut pas être suivi</translation>
    </message>
    <message>
        <source>no file name</source>
        <translation>aucun nom de fichier</translation>
    </message>
    <message>
        <source>it would be larger than a settings file may be</source>
        <translation>il dépasserait la taille maximale d’un fichier de paramètres</translation>
    </message>
    <message>
        <source>another program has held its update lock for %1 s</source>
        <translation>un autre programme détient son verrou de mise à jour depuis %1&#xa0;s</translation>
    </message>
    <message>
        <source>its update lock kept changing hands</source>
        <translation>son verrou de mise à jour n’a cessé de changer de détenteur</translation>
    </message>
    <message>
        <source>no settings file can have this name, or no settings folder is known</source>
        <translation>aucun fichier de paramètres ne peut porter ce nom, ou aucun dossier de paramètres n’est connu</translation>
    </message>
    <message>
        <source>there, but it cannot be read as a settings file</source>
        <translation>présent, mais illisible en tant que fichier de paramètres</translation>
    </message>
    <message>
        <source>nothing to write</source>
        <translation>rien à écrire</translation>
    </message>
    <message>
        <source>the value of %1 holds what a settings file cannot keep (a line break or NUL)</source>
        <translation>la valeur de %1 contient un caractère qu’un fichier de paramètres ne peut pas conserver (saut de ligne ou NUL)</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1&#xa0;: %2</translation>
    </message>
</context>
<context>
    <name>Hint</name>
    <message>
        <source>Access online help</source>
        <translation>Afficher l’aide</translation>
    </message>
    <message>
        <source>Help table of contents</source>
        <translation>Sommaire de l’aide</translation>
    </message>
    <message>
        <source>Help on using online Help</source>
        <translation>Comment utiliser l’aide</translation>
    </message>
    <message>
        <source>About the Chirrava application</source>
        <translation>À propos de Chirrava</translation>
    </message>
    <message>
        <source>Save settings and Quit Chirrava</source>
        <translation>Enregistrer et quitter Chirrava</translation>
    </message>
    <message>
        <source>Open settings file.</source>
        <translation>Ouvrir un fichier de paramètres.</translation>
    </message>
    <message>
        <source>Save current settings now</source>
        <translation>Enregistrer les paramètres actuels</translation>
    </message>
    <message>
        <source>Saves settings as file</source>
        <translation>Enregistre dans un fichier</translation>
    </message>
    <message>
        <source>Enable/disable built-in timer.</source>
        <translation>Active ou désactive la minuterie.</translation>
    </message>
    <message>
        <source>Configure program operation</source>
        <translation>Configurer le programme</translation>
    </message>
    <message>
        <source>Changes the size of the window</source>
        <translation>Modifie la taille de la fenêtre</translation>
    </message>
    <message>
        <source>Moves the window to another position</source>
        <translation>Déplace la fenêtre</translation>
    </message>
    <message>
        <source>Reduces the window to an icon</source>
        <translation>Réduit la fenêtre en icône</translation>
    </message>
    <message>
        <source>Enlarges the window to it maximum size</source>
        <translation>Agrandit la fenêtre au maximum</translation>
    </message>
    <message>
        <source>Switches to next window</source>
        <translation>Passe à la fenêtre suivante</translation>
    </message>
    <message>
        <source>Closes the window</source>
        <translation>Ferme la fenêtre</translation>
    </message>
    <message>
        <source>Restores the window to its previous size</source>
        <translation>Restaure la taille de la fenêtre</translation>
    </message>
    <message>
        <source>Opens task list</source>
        <translation>Ouvre la liste des tâches</translation>
    </message>
    <message>
        <source>Play more sounds under this one</source>
        <translation>Jouer d’autres sons sous celui-ci</translation>
    </message>
    <message>
        <source>Make a sound of a recording</source>
        <translation>Créer un son d’un enregistrement</translation>
    </message>
</context>
<context>
    <name>Menu</name>
    <message>
        <source>&amp;Open Settings...</source>
        <translation>&amp;Ouvrir des paramètres...</translation>
    </message>
    <message>
        <source>&amp;Save Settings</source>
        <translation>&amp;Enregistrer les paramètres</translation>
    </message>
    <message>
        <source>Save Settings &amp;As...</source>
        <translation>Enregistrer les paramètres &amp;sous...</translation>
    </message>
    <message>
        <source>E&amp;xit	Alt+F4</source>
        <translation>&amp;Quitter	Alt+F4</translation>
    </message>
    <message>
        <source>&amp;Preferences...</source>
        <translation>&amp;Préférences...</translation>
    </message>
    <message>
        <source>Enable &amp;Timer	Ctrl+T</source>
        <translation>Activer la &amp;minuterie	Ctrl+T</translation>
    </message>
    <message>
        <source>&amp;Contents</source>
        <translation>&amp;Sommaire</translation>
    </message>
    <message>
        <source>&amp;Using help</source>
        <translation>&amp;Utiliser l’aide</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>À &amp;propos...</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Options</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>Aid&amp;e</translation>
    </message>
    <message>
        <source>Sound &amp;Layers...</source>
        <translation>Pistes &amp;sonores...</translation>
    </message>
    <message>
        <source>New Sound from &amp;Recording...</source>
        <translation>&amp;Nouveau son à partir d’un enregistrement...</translation>
    </message>
</context>
<context>
    <name>NewSound</name>
    <message>
        <source>Give the sound a name.</source>
        <translation>Donnez un nom au son.</translation>
    </message>
    <message>
        <source>A sound&apos;s name has at most %1 characters (accented and other letters beyond A to Z count as two or more).</source>
        <translation>Le nom d’un son compte au plus %1 caractères (les lettres accentuées et les autres lettres hors de A à Z comptent pour deux ou plus).</translation>
    </message>
    <message>
        <source>A sound&apos;s name cannot hold / or \: it is a file&apos;s name, not a folder&apos;s.</source>
        <translation>Le nom d’un son ne peut contenir ni / ni \&#xa0;: c’est un nom de fichier, pas de dossier.</translation>
    </message>
    <message>
        <source>A sound&apos;s name cannot hold control characters.</source>
        <translation>Le nom d’un son ne peut pas contenir de caractères de contrôle.</translation>
    </message>
    <message>
        <source>A sound&apos;s name cannot hold two dots in a row, nor end in a dot.</source>
        <translation>Le nom d’un son ne peut ni contenir deux points de suite, ni se terminer par un point.</translation>
    </message>
    <message>
        <source>%1 calls a minute, %2 dB above the quiet between them, which fills %3% of the time</source>
        <translation>%1 cris par minute, %2&#xa0;dB au-dessus du silence qui les sépare et qui occupe %3&#xa0;% du temps</translation>
    </message>
    <message>
        <source>steady: its level moves within %1 dB</source>
        <translation>régulier&#xa0;: son niveau varie de %1&#xa0;dB au plus</translation>
    </message>
    <message>
        <source>steady: the quiet between louder moments fills %1% of the time, mostly in gaps of %2 ms</source>
        <translation>régulier&#xa0;: le silence entre les passages plus forts occupe %1&#xa0;% du temps, surtout en pauses de %2&#xa0;ms</translation>
    </message>
</context>
<context>
    <name>Preferences</name>
    <message>
        <source>Start with the desktop</source>
        <translation>Démarrer avec la session</translation>
    </message>
    <message>
        <source>%1: enter a whole number of minutes from %2 to %3.</source>
        <translation>%1&#xa0;: saisissez un nombre entier de minutes, de %2 à %3.</translation>
    </message>
    <message>
        <source>%1: use only digits, &apos;:&apos;, a, p, m and blanks, at most %2 characters.</source>
        <translation>%1&#xa0;: utilisez uniquement des chiffres, «&#xa0;:&#xa0;», a, p, m et des espaces, %2 caractères au plus.</translation>
    </message>
    <message>
        <source>Fixed play length</source>
        <translation>Durée fixe</translation>
    </message>
    <message>
        <source>Average play minutes</source>
        <translation>Minutes de lecture en moyenne</translation>
    </message>
    <message>
        <source>Average sleep minutes</source>
        <translation>Minutes de pause en moyenne</translation>
    </message>
    <message>
        <source>Start time</source>
        <translation>Heure de début</translation>
    </message>
    <message>
        <source>Stop time</source>
        <translation>Heure de fin</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>The settings file has no name.</source>
        <translation>Le fichier de paramètres n’a pas de nom.</translation>
    </message>
    <message>
        <source>File Error</source>
        <translation>Erreur de fichier</translation>
    </message>
    <message>
        <source>File read not successful.
%1</source>
        <translation>Échec de la lecture du fichier.
%1</translation>
    </message>
    <message>
        <source>no such file</source>
        <translation>fichier introuvable</translation>
    </message>
    <message>
        <source>cannot be read as a settings file</source>
        <translation>illisible en tant que fichier de paramètres</translation>
    </message>
    <message>
        <source>Chirrava settings (*.ini)</source>
        <extracomment>Keep &quot;(*.ini)&quot;: the file dialog reads the files it lists from it.</extracomment>
        <translation>Paramètres de Chirrava (*.ini)</translation>
    </message>
    <message>
        <source>File write not successful.
%1</source>
        <translation>Échec de l’écriture du fichier.
%1</translation>
    </message>
</context>
<context>
    <name>SoundFile</name>
    <message>
        <source>the file is empty</source>
        <translation>le fichier est vide</translation>
    </message>
    <message>
        <source>only %1 bytes, too few for a RIFF header</source>
        <translation>seulement %1 octets, trop peu pour un en-tête RIFF</translation>
    </message>
    <message>
        <source>not a RIFF file: it starts with %1</source>
        <translation>n’est pas un fichier RIFF&#xa0;: il commence par %1</translation>
    </message>
    <message>
        <source>a RIFF file of form %1, not &quot;chv_&quot;</source>
        <translation>un fichier RIFF de forme %1, et non &quot;chv_&quot;</translation>
    </message>
    <message>
        <source>cut short: its RIFF chunk claims %1 bytes, %2 follow</source>
        <translation>tronqué&#xa0;: son bloc RIFF annonce %1 octets, %2 suivent</translation>
    </message>
    <message>
        <source>no RIFF form &quot;chv_&quot; where one is searched</source>
        <translation>aucune forme RIFF &quot;chv_&quot; là où elle est cherchée</translation>
    </message>
    <message>
        <source>%1 at byte %2</source>
        <translation>%1 à l’octet %2</translation>
    </message>
    <message>
        <source>%1 at byte %2 claims %3 bytes, %4 follow</source>
        <translation>%1 à l’octet %2 annonce %3 octets, %4 suivent</translation>
    </message>
    <message>
        <source>no %1 chunk where it is searched; the form holds nothing</source>
        <translation>aucun bloc %1 là où il est cherché&#x202f;; la forme ne contient rien</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>no %1 chunk where it is searched; the form holds %2</source>
        <translation>aucun bloc %1 là où il est cherché&#x202f;; la forme contient %2</translation>
    </message>
    <message>
        <source>&quot;data&quot; at byte %1, %2 bytes, lies after the RIFF form, which ends at byte %3, and is not read</source>
        <translation>&quot;data&quot; à l’octet %1, de %2 octets, se trouve après la forme RIFF, qui se termine à l’octet %3, et n’est pas lu</translation>
    </message>
    <message>
        <source>%1; 1 more &quot;data&quot; chunk after it</source>
        <translation>%1&#x202f;; suivi d’un autre bloc &quot;data&quot;</translation>
    </message>
    <message>
        <source>%1; %2 more &quot;data&quot; chunks after it</source>
        <translation>%1&#x202f;; suivi de %2 autres blocs &quot;data&quot;</translation>
    </message>
    <message>
        <source>&quot;vers&quot; runs past the end of the form</source>
        <translation>&quot;vers&quot; dépasse la fin de la forme</translation>
    </message>
    <message>
        <source>&quot;rule&quot; runs past the end of the form</source>
        <translation>&quot;rule&quot; dépasse la fin de la forme</translation>
    </message>
    <message>
        <source>&quot;fmt &quot; runs past the end of the form</source>
        <translation>&quot;fmt &quot; dépasse la fin de la forme</translation>
    </message>
    <message>
        <source>&quot;fmt &quot; at byte %1 is %2 bytes, too short to hold nChannels (a format has %3)</source>
        <translation>&quot;fmt &quot; à l’octet %1 fait %2 octets, trop peu pour contenir nChannels (un format en a %3)</translation>
    </message>
    <message>
        <source>&quot;fmt &quot; at byte %1, %2 bytes: nChannels is %3; a sound has 1 or 2</source>
        <translation>&quot;fmt &quot; à l’octet %1, %2 octets&#xa0;: nChannels vaut %3&#x202f;; un son en a 1 ou 2</translation>
    </message>
    <message>
        <source>&quot;data&quot; at byte %1 is empty</source>
        <translation>&quot;data&quot; à l’octet %1 est vide</translation>
    </message>
    <message>
        <source>&quot;data&quot; runs past the end of the form</source>
        <translation>&quot;data&quot; dépasse la fin de la forme</translation>
    </message>
    <message>
        <source>%1 at byte %2 comes before &quot;fmt &quot; and is not read</source>
        <translation>%1 à l’octet %2 précède &quot;fmt &quot; et n’est pas lu</translation>
    </message>
    <message>
        <source>fmt_ chunk is %1 bytes; it needs at least %2</source>
        <translation>le bloc fmt_ fait %1 octets&#x202f;; il en faut au moins %2</translation>
    </message>
    <message>
        <source>Unrecognized fmt_: nChannels %1 (1 or 2)</source>
        <translation>fmt_ non reconnu&#xa0;: nChannels %1 (1 ou 2)</translation>
    </message>
    <message>
        <source>Unrecognized fmt_: wBitsPerSample %1 (8 or 16)</source>
        <translation>fmt_ non reconnu&#xa0;: wBitsPerSample %1 (8 ou 16)</translation>
    </message>
    <message>
        <source>Unrecognized fmt_: nSamplesPerSec %1 (%2 to %3)</source>
        <translation>fmt_ non reconnu&#xa0;: nSamplesPerSec %1 (de %2 à %3)</translation>
    </message>
    <message>
        <source>the rule chunk holds no rule</source>
        <translation>le bloc rule ne contient aucune règle</translation>
    </message>
    <message>
        <source>the file has %1 rules; at most %2 fit</source>
        <translation>le fichier a %1 règles&#x202f;; le format en admet au plus %2</translation>
    </message>
    <message>
        <source>sample %1 is %2 bytes; at most %3 fit</source>
        <translation>l’échantillon %1 fait %2 octets&#x202f;; le format en admet au plus %3</translation>
    </message>
    <message>
        <source>sample %1 is %2 bytes; it needs more than one frame (%3 bytes)</source>
        <translation>l’échantillon %1 fait %2 octets&#x202f;; il lui faut plus d’une trame (%3 octets)</translation>
    </message>
    <message>
        <source>rule %1: %2 %3 is not a rule (0 to %4)</source>
        <translation>règle %1&#xa0;: %2 %3 n’est pas une règle (0 à %4)</translation>
    </message>
    <message>
        <source>rule %1: sampleNo %2 but the file has no sample</source>
        <translation>règle %1&#xa0;: sampleNo %2, mais le fichier n’a aucun échantillon</translation>
    </message>
    <message>
        <source>rule %1: sampleNo %2 is not a sample (0 to %3)</source>
        <translation>règle %1&#xa0;: sampleNo %2 n’est pas un échantillon (0 à %3)</translation>
    </message>
    <message>
        <source>rule %1: excerpts need 8-bit samples</source>
        <translation>règle %1&#xa0;: les extraits exigent des échantillons 8&#xa0;bits</translation>
    </message>
    <message>
        <source>rule %1: an excerpt needs a sample of at least %2 bytes; sample %3 has %4</source>
        <translation>règle %1&#xa0;: un extrait exige un échantillon d’au moins %2 octets&#x202f;; l’échantillon %3 en a %4</translation>
    </message>
    <message>
        <source>rule %1: grains need 8-bit samples</source>
        <translation>règle %1&#xa0;: les grains exigent des échantillons 8&#xa0;bits</translation>
    </message>
    <message>
        <source>rule %1: grains need a sample of at least %2 bytes; sample %3 has %4</source>
        <translation>règle %1&#xa0;: les grains exigent un échantillon d’au moins %2 octets&#x202f;; l’échantillon %3 en a %4</translation>
    </message>
    <message>
        <source>rule %1: grainLen %2 is outside 1 to %3</source>
        <translation>règle %1&#xa0;: grainLen %2 n’est pas compris entre 1 et %3</translation>
    </message>
    <message>
        <source>%1 at byte %2, %3 bytes</source>
        <translation>%1 à l’octet %2, %3 octets</translation>
    </message>
    <message>
        <source>%1; no &quot;data&quot; chunk follows &quot;fmt &quot;</source>
        <translation>%1&#x202f;; aucun bloc &quot;data&quot; ne suit &quot;fmt &quot;</translation>
    </message>
    <message>
        <source>%1; 1 &quot;data&quot; chunk follows &quot;fmt &quot;</source>
        <translation>%1&#x202f;; 1 bloc &quot;data&quot; suit &quot;fmt &quot;</translation>
    </message>
    <message>
        <source>%1; %2 &quot;data&quot; chunks follow &quot;fmt &quot;</source>
        <translation>%1&#x202f;; %2 blocs &quot;data&quot; suivent &quot;fmt &quot;</translation>
    </message>
</context>
<context>
    <name>Timer</name>
    <message>
        <source>Windows timer error.</source>
        <translation>Erreur du minuteur système.</translation>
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
        <translation>Chirrava&#xa0;: aucun son chargé</translation>
    </message>
    <message>
        <source>Chirrava: %1 (playing)</source>
        <translation>Chirrava&#xa0;: %1 (en lecture)</translation>
    </message>
    <message>
        <source>Chirrava: %1 (stopped)</source>
        <translation>Chirrava&#xa0;: %1 (arrêté)</translation>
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
        <translation>À propos de Chirrava</translation>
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
        <translation>Aide de Chirrava</translation>
    </message>
</context>
<context>
    <name>chv::ImportRun</name>
    <message>
        <source>%1 could not be started: %2</source>
        <translation>Impossible de lancer %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>the import ended abnormally</source>
        <translation>l’importation s’est terminée anormalement</translation>
    </message>
    <message>
        <source>the import failed (status %1)</source>
        <translation>l’importation a échoué (code %1)</translation>
    </message>
</context>
<context>
    <name>chv::LayersWindow</name>
    <message>
        <source>Sound Layers</source>
        <translation>Pistes sonores</translation>
    </message>
    <message>
        <source>S&amp;ound</source>
        <translation>&amp;Son</translation>
    </message>
    <message>
        <source>&amp;Volume</source>
        <translation>&amp;Volume</translation>
    </message>
    <message>
        <source>Layer &amp;%1</source>
        <translation>Piste &amp;%1</translation>
    </message>
    <message>
        <source>Plays this layer under the main sound, with one Play for both.</source>
        <translation>Joue cette piste sous le son principal, avec un seul bouton Lire pour les deux.</translation>
    </message>
    <message>
        <source>Layer %1 sound</source>
        <translation>Son de la piste %1</translation>
    </message>
    <message>
        <source>Layer %1 volume</source>
        <translation>Volume de la piste %1</translation>
    </message>
    <message>
        <source>0 at the left, 100 at the right.</source>
        <translation>0 à gauche, 100 à droite.</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Fermer</translation>
    </message>
    <message>
        <source>%1 (not found)</source>
        <translation>%1 (introuvable)</translation>
    </message>
    <message>
        <source>Not found: %1</source>
        <translation>Introuvable&#xa0;: %1</translation>
    </message>
    <message>
        <source>The sound this layer plays.</source>
        <translation>Le son que joue cette piste.</translation>
    </message>
</context>
<context>
    <name>chv::NewSoundCommand</name>
    <message>
        <source>Choose a Recording</source>
        <translation>Choisir un enregistrement</translation>
    </message>
    <message>
        <source>Recordings (*.wav *.flac *.ogg *.oga *.opus *.mp3);;All files (*)</source>
        <translation>Enregistrements (*.wav *.flac *.ogg *.oga *.opus *.mp3);;Tous les fichiers (*)</translation>
    </message>
</context>
<context>
    <name>chv::NewSoundDialog</name>
    <message>
        <source>reading</source>
        <translation>lecture</translation>
    </message>
    <message>
        <source>measuring</source>
        <translation>mesure</translation>
    </message>
    <message>
        <source>measured</source>
        <translation>mesuré</translation>
    </message>
    <message>
        <source>building</source>
        <translation>assemblage</translation>
    </message>
    <message>
        <source>making it as loud as the others</source>
        <translation>mise au niveau des autres sons</translation>
    </message>
    <message>
        <source>done</source>
        <translation>terminé</translation>
    </message>
    <message>
        <source>C&amp;hoose...</source>
        <translation>&amp;Choisir...</translation>
    </message>
    <message>
        <source>Chooses another recording.</source>
        <translation>Choisit un autre enregistrement.</translation>
    </message>
    <message>
        <source>Recording:</source>
        <translation>Enregistrement&#xa0;:</translation>
    </message>
    <message>
        <source>&amp;Texture</source>
        <translation>&amp;Texture</translation>
    </message>
    <message>
        <source>Steady, without pauses: rain, a stream, wind, a fan.</source>
        <translation>Continu, sans pauses&#xa0;: pluie, ruisseau, vent, ventilateur.</translation>
    </message>
    <message>
        <source>&amp;Events</source>
        <translation>É&amp;vénements</translation>
    </message>
    <message>
        <source>Calls with quieter gaps between them: birds, frogs, a clock.</source>
        <translation>Des cris séparés de silences&#xa0;: oiseaux, grenouilles, horloge.</translation>
    </message>
    <message>
        <source>Kind:</source>
        <translation>Type&#xa0;:</translation>
    </message>
    <message>
        <source>Building the sound</source>
        <translation>Création du son</translation>
    </message>
    <message>
        <source>Stop &amp;Building</source>
        <translation>&amp;Interrompre la création</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>État</translation>
    </message>
    <message>
        <source>&amp;Play</source>
        <translation>&amp;Lire</translation>
    </message>
    <message>
        <source>Plays the new sound.</source>
        <translation>Lit le nouveau son.</translation>
    </message>
    <message>
        <source>St&amp;op</source>
        <translation>&amp;Arrêter</translation>
    </message>
    <message>
        <source>Stops playing the new sound.</source>
        <translation>Arrête la lecture du nouveau son.</translation>
    </message>
    <message>
        <source>Playing it stops the main sound.</source>
        <translation>L’écouter arrête le son principal.</translation>
    </message>
    <message>
        <source>Listen:</source>
        <translation>Écoute&#xa0;:</translation>
    </message>
    <message>
        <source>The sound&apos;s name in the list: at most 39 characters, no / or \.</source>
        <translation>Le nom du son dans la liste&#xa0;: 39 caractères au plus, sans / ni \.</translation>
    </message>
    <message>
        <source>&amp;Name:</source>
        <translation>&amp;Nom&#xa0;:</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Enregistrer</translation>
    </message>
    <message>
        <source>Saves the sound in your sound folder and chooses it in the sound list.</source>
        <translation>Enregistre le son dans votre dossier de sons et le sélectionne dans la liste des sons.</translation>
    </message>
    <message>
        <source>Playing stopped: the main sound started.</source>
        <translation>Écoute interrompue&#xa0;: le son principal a démarré.</translation>
    </message>
    <message>
        <source>Building the sound: %1...</source>
        <translation>Création du son&#xa0;: %1...</translation>
    </message>
    <message>
        <source>Taken for events: %1.</source>
        <translation>Pris pour des événements&#xa0;: %1.</translation>
    </message>
    <message>
        <source>Taken for a texture: %1.</source>
        <translation>Pris pour une texture&#xa0;: %1.</translation>
    </message>
    <message>
        <source>Built as events: %1 calls at %2 Hz, about %3 a minute.</source>
        <translation>Créé comme événements&#xa0;: %1 cris à %2&#xa0;Hz, environ %3 par minute.</translation>
    </message>
    <message>
        <source>Built as a texture: %1 stretches at %2 Hz.</source>
        <translation>Créé comme texture&#xa0;: %1 passages à %2&#xa0;Hz.</translation>
    </message>
    <message>
        <source>New Sound from Recording</source>
        <translation>Nouveau son à partir d’un enregistrement</translation>
    </message>
    <message>
        <source>Making a sound needs chvtool, which is not installed beside Chirrava (%1). In Debian it is the package chvtool.</source>
        <translation>La création d’un son nécessite chvtool, qui n’est pas installé à côté de Chirrava (%1). Dans Debian, c’est le paquet chvtool.</translation>
    </message>
    <message>
        <source>Building the sound...</source>
        <translation>Création du son...</translation>
    </message>
    <message>
        <source>The sound could not be read back: %1</source>
        <translation>Impossible de relire le son&#xa0;: %1</translation>
    </message>
    <message>
        <source>The sound made cannot be played: %1 (%2)</source>
        <translation>Le son créé ne peut pas être lu&#xa0;: %1 (%2)</translation>
    </message>
    <message>
        <source>Built.</source>
        <translation>Créé.</translation>
    </message>
    <message>
        <source>The sound could not be made. %1</source>
        <translation>Le son n’a pas pu être créé. %1</translation>
    </message>
    <message>
        <source>Building was stopped. Choose a kind or another recording to build it again.</source>
        <translation>Création interrompue. Choisissez un type ou un autre enregistrement pour recommencer.</translation>
    </message>
    <message>
        <source>The main sound was stopped so that you can listen.</source>
        <translation>Le son principal a été arrêté pour que vous puissiez écouter.</translation>
    </message>
    <message>
        <source>There is no folder for your sounds (HOME is not set): the sound was not saved.</source>
        <translation>Il n’y a pas de dossier pour vos sons (HOME n’est pas défini)&#xa0;: le son n’a pas été enregistré.</translation>
    </message>
    <message>
        <source>Your sounds already have one named %1.
Replace it with the new sound?</source>
        <translation>Vous avez déjà un son nommé %1.
Le remplacer par le nouveau son&#x202f;?</translation>
    </message>
    <message>
        <source>&amp;Replace</source>
        <translation>&amp;Remplacer</translation>
    </message>
    <message>
        <source>Chirrava has a sound named %1 (in %2).
Yours will be listed and played instead of it.</source>
        <translation>Chirrava fournit un son nommé %1 (dans %2).
Le vôtre figurera dans la liste et sera joué à sa place.</translation>
    </message>
    <message>
        <source>A sound named %1 in %2 comes before your own sounds: yours would never be played.
Choose another name.</source>
        <translation>Un son nommé %1, dans %2, passe avant vos propres sons&#xa0;: le vôtre ne serait jamais joué.
Choisissez un autre nom.</translation>
    </message>
    <message>
        <source>The sound was not saved.
%1</source>
        <translation>Le son n’a pas été enregistré.
%1</translation>
    </message>
    <message>
        <source>“%1”</source>
        <comment>a sound&apos;s name quoted in a sentence</comment>
        <translation>«&#xa0;%1&#xa0;»</translation>
    </message>
</context>
<context>
    <name>chv::OptionsSheet</name>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
</context>
<context>
    <name>chv::SDIDecFrame</name>
    <message>
        <source>Tmr</source>
        <comment>the timer indicator: three characters</comment>
        <translation>Min</translation>
    </message>
    <message>
        <source>Timer on</source>
        <translation>Minuterie activée</translation>
    </message>
    <message>
        <source>Timer off</source>
        <translation>Minuterie désactivée</translation>
    </message>
    <message>
        <source>Shows %1 while the play-time timer is on; Ctrl+T turns it on and off.</source>
        <translation>Affiche %1 tant que la minuterie de lecture est active&#x202f;; Ctrl+T l’active et la désactive.</translation>
    </message>
    <message>
        <source>Toggle Play</source>
        <translation>Lecture/Arrêt</translation>
    </message>
    <message>
        <source>The timer is on, with nothing to stop or start.</source>
        <translation>La minuterie est active, mais n’a rien à arrêter ni à lancer.</translation>
    </message>
    <message>
        <source>The timer stops the sound at %1.</source>
        <translation>La minuterie arrêtera le son à %1.</translation>
    </message>
    <message>
        <source>The timer starts the sound at %1.</source>
        <translation>La minuterie lancera le son à %1.</translation>
    </message>
</context>
<context>
    <name>chv::SettingsFileDialogs</name>
    <message>
        <source>Open Settings</source>
        <translation>Ouvrir des paramètres</translation>
    </message>
    <message>
        <source>Save Settings As</source>
        <translation>Enregistrer les paramètres sous</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 existe déjà.
Voulez-vous le remplacer&#x202f;?</translation>
    </message>
</context>
<context>
    <name>chv::SingleInstance</name>
    <message>
        <source>%1 cannot be made: %2.</source>
        <translation>Impossible de créer %1&#xa0;: %2.</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2.</source>
        <translation>Impossible de lire %1&#xa0;: %2.</translation>
    </message>
    <message>
        <source>%1 is a symbolic link, not a folder.</source>
        <translation>%1 est un lien symbolique, et non un dossier.</translation>
    </message>
    <message>
        <source>%1 is not a folder.</source>
        <translation>%1 n’est pas un dossier.</translation>
    </message>
    <message>
        <source>%1 belongs to another user (uid %2).</source>
        <translation>%1 appartient à un autre utilisateur (uid %2).</translation>
    </message>
    <message>
        <source>%1 can be opened by other users (mode %2).</source>
        <translation>%1 est accessible à d’autres utilisateurs (mode %2).</translation>
    </message>
    <message>
        <source>Chirrava cannot make sure that only one copy of it runs.
%1
Set XDG_RUNTIME_DIR or TMPDIR to a folder that only you can open, or have that one removed.</source>
        <translation>Chirrava ne peut pas s’assurer qu’un seul exemplaire du programme est lancé.
%1
Faites pointer XDG_RUNTIME_DIR ou TMPDIR vers un dossier auquel vous seul avez accès, ou faites supprimer celui-ci.</translation>
    </message>
    <message>
        <source>Chirrava cannot start</source>
        <translation>Chirrava ne peut pas démarrer</translation>
    </message>
</context>
<context>
    <name>chv::SoundAdding</name>
    <message>
        <source>&amp;Replace</source>
        <translation>&amp;Remplacer</translation>
    </message>
    <message>
        <source>&amp;Keep Both</source>
        <translation>&amp;Conserver les deux</translation>
    </message>
    <message>
        <source>%1
Nothing was added to your sounds.</source>
        <translation>%1
Rien n’a été ajouté à vos sons.</translation>
    </message>
    <message>
        <source>not a folder</source>
        <translation>n’est pas un dossier</translation>
    </message>
    <message>
        <source>There is no folder for your sounds (HOME is not set).</source>
        <translation>Il n’y a pas de dossier pour vos sons (HOME n’est pas défini).</translation>
    </message>
    <message>
        <source>a sound&apos;s file is named NAME.chv, without &quot;..&quot; or control characters</source>
        <translation>le fichier d’un son se nomme NOM.chv, sans «&#xa0;..&#xa0;» ni caractère de contrôle</translation>
    </message>
    <message>
        <source>A sound named &quot;%1&quot; is already in %2.</source>
        <translation>Un son nommé «&#xa0;%1&#xa0;» se trouve déjà dans %2.</translation>
    </message>
    <message>
        <source>That folder is looked in first, so the one in %1 cannot take its place. Keep both, the new one as &quot;%2&quot;?</source>
        <translation>Ce dossier est consulté en premier&#xa0;: celui de %1 ne peut donc pas prendre sa place. Conserver les deux, le nouveau sous le nom «&#xa0;%2&#xa0;»&#x202f;?</translation>
    </message>
    <message>
        <source>Replace it with the one in %1, or keep both, the new one as &quot;%2&quot;?</source>
        <translation>Le remplacer par celui de %1, ou conserver les deux, le nouveau sous le nom «&#xa0;%2&#xa0;»&#x202f;?</translation>
    </message>
    <message>
        <source>Use the one in %1 instead of it (which stays where it is), or keep both, the new one as &quot;%2&quot;?</source>
        <translation>Utiliser celui de %1 à sa place (l’autre reste où il est), ou conserver les deux, le nouveau sous le nom «&#xa0;%2&#xa0;»&#x202f;?</translation>
    </message>
    <message>
        <source>The sound could not be added to your sounds.
%1</source>
        <translation>Le son n’a pas pu être ajouté à vos sons.
%1</translation>
    </message>
</context>
<context>
    <name>chv::SoundListModel</name>
    <message>
        <source>%1 (unusable)</source>
        <comment>a sound in the list that cannot be played</comment>
        <translation>%1 (inutilisable)</translation>
    </message>
    <message>
        <source>%1 (gone)</source>
        <comment>a chosen sound that has left the sound folders</comment>
        <translation>%1 (disparu)</translation>
    </message>
    <message>
        <source>No longer in the sound folders: it plays on until another sound is chosen.</source>
        <translation>N’est plus dans les dossiers de sons&#xa0;: il continue de jouer jusqu’au choix d’un autre son.</translation>
    </message>
</context>
<context>
    <name>chv::TAppDialog</name>
    <message>
        <source>Play</source>
        <translation>Lire</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêt</translation>
    </message>
    <message>
        <source>Plays the selected sound. Down while the sound plays.</source>
        <translation>Lit le son choisi. Enfoncé pendant la lecture.</translation>
    </message>
    <message>
        <source>Stops the sound. Down while the sound is stopped.</source>
        <translation>Arrête le son. Enfoncé tant que le son est arrêté.</translation>
    </message>
    <message>
        <source>S&amp;ound</source>
        <translation>&amp;Son</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>Son</translation>
    </message>
    <message>
        <source>The sound that Play plays.</source>
        <translation>Le son que joue le bouton Lire.</translation>
    </message>
    <message>
        <source>&amp;Volume</source>
        <translation>&amp;Volume</translation>
    </message>
    <message>
        <source>&amp;Tempo</source>
        <translation>&amp;Tempo</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>0 at the bottom, 100 at the top.</source>
        <translation>0 en bas, 100 en haut.</translation>
    </message>
    <message>
        <source>Tempo</source>
        <translation>Tempo</translation>
    </message>
    <message>
        <source>0 at the bottom, 100 at the top: shorter pauses and more boost higher up.</source>
        <translation>0 en bas, 100 en haut&#xa0;: plus haut, les pauses sont plus courtes et le son plus appuyé.</translation>
    </message>
</context>
<context>
    <name>chv::THotLink</name>
    <message>
        <source>Opens the address in the web browser.</source>
        <translation>Ouvre l’adresse dans le navigateur web.</translation>
    </message>
</context>
<context>
    <name>chv::TSetApp</name>
    <message>
        <source>General</source>
        <translation>Général</translation>
    </message>
    <message>
        <source>&amp;Play at start-up</source>
        <translation>&amp;Lire au démarrage</translation>
    </message>
    <message>
        <source>&amp;Minimize at start-up</source>
        <translation>&amp;Réduire au démarrage</translation>
    </message>
    <message>
        <source>Taskbar &amp;Tray icon</source>
        <translation>Icône de &amp;notification</translation>
    </message>
    <message>
        <source>&amp;Always on top</source>
        <translation>&amp;Toujours au premier plan</translation>
    </message>
    <message>
        <source>&amp;Start with the desktop</source>
        <translation>&amp;Démarrer avec la session</translation>
    </message>
    <message>
        <source>&amp;Fade out when the timer stops</source>
        <translation>&amp;Fondu avant l’arrêt par la minuterie</translation>
    </message>
</context>
<context>
    <name>chv::TSetSaver</name>
    <message>
        <source>When scre&amp;en saver starts</source>
        <translation>Quand l’écran de &amp;veille démarre</translation>
    </message>
    <message>
        <source>&amp;Start sound</source>
        <translation>&amp;Lancer le son</translation>
    </message>
    <message>
        <source>S&amp;top sound</source>
        <translation>A&amp;rrêter le son</translation>
    </message>
    <message>
        <source>&amp;No action</source>
        <translation>&amp;Ne rien faire</translation>
    </message>
    <message>
        <source>When scree&amp;n saver stops</source>
        <translation>Quand l’écran de veille &amp;s’arrête</translation>
    </message>
    <message>
        <source>Star&amp;t sound</source>
        <translation>Lan&amp;cer le son</translation>
    </message>
    <message>
        <source>Sto&amp;p sound</source>
        <translation>Arrê&amp;ter le son</translation>
    </message>
    <message>
        <source>N&amp;o action</source>
        <translation>Ne rien &amp;faire</translation>
    </message>
    <message>
        <source>Screen Saver</source>
        <translation>Écran de veille</translation>
    </message>
</context>
<context>
    <name>chv::TSetTimer</name>
    <message>
        <source>&amp;minutes</source>
        <translation>&amp;minutes</translation>
    </message>
    <message>
        <source>average &amp;play minutes</source>
        <translation>min de &amp;lecture en moy.</translation>
    </message>
    <message>
        <source>average &amp;sleep minutes</source>
        <translation>min de &amp;pause en moy.</translation>
    </message>
    <message>
        <source>st&amp;art time (HH:MM)</source>
        <translation>&amp;début (HH:MM)</translation>
    </message>
    <message>
        <source>st&amp;op time</source>
        <translation>fi&amp;n</translation>
    </message>
    <message>
        <source>Timer</source>
        <translation>Minuterie</translation>
    </message>
    <message>
        <source>Fixed Play &amp;Length</source>
        <translation>Durée &amp;fixe</translation>
    </message>
    <message>
        <source>&amp;Random Play</source>
        <translation>Aléatoi&amp;re</translation>
    </message>
    <message>
        <source>Fixed Play &amp;Time</source>
        <translation>&amp;Heures fixes</translation>
    </message>
    <message>
        <source>&amp;Enable Timer</source>
        <translation>Acti&amp;ver la minuterie</translation>
    </message>
</context>
<context>
    <name>chv::TrayIcon</name>
    <message>
        <source>&amp;Open</source>
        <translation>&amp;Ouvrir</translation>
    </message>
    <message>
        <source>&amp;Toggle sound</source>
        <translation>&amp;Lecture/Arrêt</translation>
    </message>
    <message>
        <source>&amp;About Chirrava...</source>
        <translation>À &amp;propos de Chirrava...</translation>
    </message>
    <message>
        <source>E&amp;xit Chirrava</source>
        <translation>&amp;Quitter Chirrava</translation>
    </message>
    <message>
        <source>Chirrava is still running</source>
        <translation>Chirrava est toujours en cours d’exécution</translation>
    </message>
    <message>
        <source>Its icon here opens the window again; &quot;Exit Chirrava&quot; in its menu ends the program.</source>
        <translation>Cliquez sur son icône ici pour rouvrir la fenêtre&#x202f;; «&#xa0;Quitter Chirrava&#xa0;», dans son menu, ferme le programme.</translation>
    </message>
    <message>
        <source>This desktop has no tray.</source>
        <translation>Ce bureau n’a pas de zone de notification.</translation>
    </message>
</context>
</TS>
