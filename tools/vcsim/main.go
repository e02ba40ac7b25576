// The vSphere simulator the tests run: govmomi's simulator package with an
// ESX or vCenter model on a loopback address, TLS with a given key pair or
// Go's built-in one, one user, and a log of the vim25 methods it was sent.
package main

import (
	"bufio"
	"bytes"
	"crypto/tls"
	"encoding/xml"
	"flag"
	"fmt"
	"io"
	"log"
	"net/http"
	"net/url"
	"os"
	"os/signal"
	"strings"
	"sync"
	"syscall"

	"github.com/vmware/govmomi/simulator"
)

// methodName is the local name of the first element inside the SOAP body.
func methodName(body []byte) string {
	decoder := xml.NewDecoder(bytes.NewReader(body))
	inBody := false
	for {
		token, err := decoder.Token()
		if err != nil {
			return "?"
		}
		if start, ok := token.(xml.StartElement); ok {
			if inBody {
				return start.Name.Local
			}
			inBody = start.Name.Local == "Body"
		}
	}
}

// callLog writes one line per request, the method name only: requests carry
// passwords, which stay out of the log.
type callLog struct {
	mu   sync.Mutex
	file *os.File
	next http.Handler
}

func (c *callLog) ServeHTTP(w http.ResponseWriter, r *http.Request) {
	if r.Method == http.MethodPost {
		body, err := io.ReadAll(io.LimitReader(r.Body, 16<<20))
		if err == nil {
			c.mu.Lock()
			fmt.Fprintln(c.file, methodName(body))
			c.file.Sync()
			c.mu.Unlock()
			r.Body = io.NopCloser(bytes.NewReader(body))
		}
	}
	c.next.ServeHTTP(w, r)
}

// requestLog appends every request body to a file as one line: the tag, a
// tab and the body with its line ends escaped (the tests' record of the
// traffic, to compare two versions of the client).
type requestLog struct {
	mu   sync.Mutex
	file *os.File
	tag  string
	next http.Handler
}

var lineEnds = strings.NewReplacer("\\", "\\\\", "\n", "\\n", "\r", "\\r")

func (l *requestLog) ServeHTTP(w http.ResponseWriter, r *http.Request) {
	if r.Method == http.MethodPost {
		body, err := io.ReadAll(io.LimitReader(r.Body, 16<<20))
		if err == nil {
			l.mu.Lock()
			l.file.WriteString(l.tag + "\t" + lineEnds.Replace(string(body)) + "\n")
			l.mu.Unlock()
			r.Body = io.NopCloser(bytes.NewReader(body))
		}
	}
	l.next.ServeHTTP(w, r)
}

func main() {
	listen := flag.String("listen", "127.0.0.1:0", "address to listen on (loopback)")
	vcenter := flag.Bool("vcenter", false, "simulate a vCenter instead of a standalone ESX host")
	user := flag.String("user", "user", "the one user name accepted")
	password := flag.String("password", "pass", "its password")
	certFile := flag.String("cert", "", "PEM certificate of the server (default: Go's built-in one)")
	keyFile := flag.String("key", "", "PEM key of the server")
	calls := flag.String("calls", "", "file that receives the name of every vim25 method called")
	plain := flag.Bool("plain", false, "serve plain HTTP instead of TLS")
	tmp := flag.String("tmpdir", "", "folder for the simulated datastores (the test's own)")
	ready := flag.String("ready", "", "file written with the address once every request is served as asked")
	requests := flag.String("requests", "", "file to which every request body is appended")
	requestsTag := flag.String("requests-tag", "", "what each line of the requests file starts with")
	flag.Parse()
	if *tmp != "" {
		os.Setenv("TMPDIR", *tmp)
	}

	model := simulator.ESX()
	if *vcenter {
		model = simulator.VPX()
	}
	defer model.Remove()
	if err := model.Create(); err != nil {
		log.Fatal(err)
	}

	model.Service.Listen = &url.URL{Host: *listen, User: url.UserPassword(*user, *password)}
	if !*plain {
		config := new(tls.Config)
		if *certFile != "" {
			pair, err := tls.LoadX509KeyPair(*certFile, *keyFile)
			if err != nil {
				log.Fatal(err)
			}
			config.Certificates = []tls.Certificate{pair}
		}
		model.Service.TLS = config
	}
	server := model.Service.NewServer()
	defer server.Close()
	if *calls != "" {
		file, err := os.Create(*calls)
		if err != nil {
			log.Fatal(err)
		}
		defer file.Close()
		// Set before the address is printed and the ready file is made.
		server.Config.Handler = &callLog{file: file, next: server.Config.Handler}
	}

	if *requests != "" {
		file, err := os.OpenFile(*requests, os.O_WRONLY|os.O_CREATE|os.O_APPEND, 0o644)
		if err != nil {
			log.Fatal(err)
		}
		defer file.Close()
		server.Config.Handler = &requestLog{file: file, tag: *requestsTag, next: server.Config.Handler}
	}

	out := bufio.NewWriter(os.Stdout)
	u := *server.URL
	u.User = nil
	fmt.Fprintln(out, u.String())
	out.Flush()
	// The port accepts from the start; requests that come before the call
	// log is in place go unlogged. A client that waits for this file (made
	// whole by a rename) finds the server ready.
	if *ready != "" {
		if err := os.WriteFile(*ready+".part", []byte(u.String()+"\n"), 0o644); err != nil {
			log.Fatal(err)
		}
		if err := os.Rename(*ready+".part", *ready); err != nil {
			log.Fatal(err)
		}
	}

	stop := make(chan os.Signal, 1)
	signal.Notify(stop, syscall.SIGINT, syscall.SIGTERM)
	<-stop
}
